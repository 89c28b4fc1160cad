(* Creal.to_fr in each rounding mode and Creal.to_float_nearest against MPFR
   at a far higher precision: the exact value lies between MPFR's results
   rounded down and up at [precision + 300] bits, and rounding both of those
   to the precision asked gives the oracle's answer when they agree (they
   do for every value below).  The values are random functions of short
   binary fractions, scaled far up and down, reals beside the points where
   a rounding changes (floats of the precision and midpoints between two,
   at distances down to 2^-120 of a unit in the last place), doubles beside
   the subnormal ones, and exact rationals, on those points and off
   them.  Also FR.to_q and Creal.of_fr against GMP's exact reading of a
   double. *)

module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR
module E = FR.Explicit

let modes = FR.[ Round_nearest; Round_zero; Round_up; Round_down ]
let mode_name = function FR.Round_nearest -> "nearest" | Round_zero -> "zero" | Round_up -> "up" | Round_down -> "down"
let precisions = [| 1; 2; 3; 10; 24; 53; 64; 100; 113; 200; 300 |]

(* A value: the real, and the MPFR bounds of its exact value at [bits]
   bits, rounded down and up (the same number when MPFR's result is
   exact). *)
type value = { label : string; real : Creal.t; bounds : int -> FR.t * FR.t }

let pow2 k = if k >= 0 then Q.from_z (Z.mul_2exp Z.one k) else Q.div_2exp Q.one (-k)

(* x 2^k, exactly. *)
let scale_fr bits x k = if k >= 0 then E.mul_2ui bits FR.Round_nearest x k else E.div_2ui bits FR.Round_nearest x (-k)

let scale_bounds bits (lo, hi) k = (scale_fr bits lo k, scale_fr bits hi k)
let exact q bits = (E.from_q bits FR.Round_down q, E.from_q bits FR.Round_up q)

(* A random short binary fraction of magnitude about 2^-4 to 2^6. *)
let fraction st =
  let m = Random.State.int st (1 lsl 28) + 1 in
  let m = if Random.State.bool st then m else -m in
  Q.div_2exp (Q.from_int m) (Random.State.int st 10 + 22)

(* Functions as Creal builds them and as MPFR bounds them; [arg] maps a
   fraction into the function's domain. *)
let functions =
  let positive q = Q.add (Q.abs q) (Q.from_si 1 64) in
  let unit q = Q.div_2exp q 7 in
  [ ("sqrt", positive, Creal.sqrt, E.sqrt);
    ("exp", Fun.id, Creal.exp, E.exp);
    ("ln", positive, Creal.ln, E.log);
    ("sin", Fun.id, Creal.sin, E.sin);
    ("cos", Fun.id, Creal.cos, E.cos);
    ("arctan", Fun.id, Creal.arctan, E.atan);
    ("arcsin", unit, Creal.arcsin, E.asin);
    ("sinh", Fun.id, Creal.sinh, E.sinh);
    ("cbrt", Fun.id, Creal.cbrt, E.cbrt) ]

let function_value st =
  let name, arg, real, bound = List.nth functions (Random.State.int st (List.length functions)) in
  let q = arg (fraction st) in
  let k = if Random.State.int st 4 = 0 then Random.State.int st 2400 - 1200 else Random.State.int st 40 - 20 in
  { label = Printf.sprintf "%s(%s) 2^%d" name (Q.to_string q) k;
    real = Creal.mul (Creal.of_q (pow2 k)) (real (Creal.of_q q));
    bounds =
      (fun bits ->
        let x = E.from_q bits FR.Round_nearest q in
        scale_bounds bits (bound bits FR.Round_down x, bound bits FR.Round_up x) k) }

(* The bounds of b + s 2^k sqrt 2, for a binary fraction [b] and a sign
   [s]. *)
let offset_bounds b s k bits =
  let two = E.from_si bits FR.Round_nearest 2 in
  let lo2 = E.sqrt bits FR.Round_down two and hi2 = E.sqrt bits FR.Round_up two in
  let lo2, hi2 = if s > 0 then (lo2, hi2) else (E.neg bits FR.Round_nearest hi2, E.neg bits FR.Round_nearest lo2) in
  let bf = E.from_q bits FR.Round_nearest b in
  (E.add bits FR.Round_down bf (scale_fr bits lo2 k), E.add bits FR.Round_up bf (scale_fr bits hi2 k))

(* b + s 2^(e - d) sqrt 2: [b] a float of [p] bits with exponent [e] (in
   [2^(e-1), 2^e)) or the midpoint above it, [s] a sign. *)
let beside_value st p =
  let e = Random.State.int st 200 - 100 in
  let mantissa = Z.add (Z.mul_2exp Z.one (p - 1)) (Z.of_int64 (Random.State.int64 st (Int64.shift_left 1L (min (p - 1) 62)))) in
  let midpoint = Random.State.bool st in
  let b = Q.mul (Q.from_z (Z.add_ui (Z.mul_2exp mantissa 1) (if midpoint then 1 else 0))) (pow2 (e - p - 1)) in
  let b = if Random.State.bool st then b else Q.neg b in
  let d = p + 1 + Random.State.int st 120 in
  let s = if Random.State.bool st then 1 else -1 in
  let offset = Q.mul (Q.from_int s) (pow2 (e - d)) in
  { label = Printf.sprintf "%s %s 2^%d sqrt 2 (%s)" (Q.to_string b) (if s > 0 then "+" else "-") (e - d)
      (if midpoint then "beside a midpoint" else "beside a float");
    real = Creal.add (Creal.of_q b) (Creal.mul (Creal.of_q offset) (Creal.sqrt Creal.two));
    bounds = offset_bounds b s (e - d) }

(* The same beside the subnormal doubles and their midpoints, k 2^-1075. *)
let subnormal_value st =
  let k = Random.State.int st (1 lsl 20) + 1 in
  let b = Q.mul (Q.from_int k) (pow2 (-1075)) in
  let d = 1075 + 1 + Random.State.int st 60 in
  let s = if Random.State.bool st then 1 else -1 in
  let offset = Q.mul (Q.from_int s) (pow2 (-d)) in
  { label = Printf.sprintf "%d 2^-1075 %s 2^-%d sqrt 2" k (if s > 0 then "+" else "-") d;
    real = Creal.add (Creal.of_q b) (Creal.mul (Creal.of_q offset) (Creal.sqrt Creal.two));
    bounds = offset_bounds b s (-d) }

(* Exact rationals: floats of [p] bits and the midpoints between two (each
   a rounding's turning point), through of_fr and of_q, and others. *)
let rational_value st p =
  let on_point midpoint =
    let j = Random.State.int st (1 lsl min (p - 1) 20) in
    let m = Z.add_ui (Z.mul_2exp Z.one p) ((2 * j) + if midpoint then 1 else 0) in
    Q.mul (Q.from_z m) (pow2 (Random.State.int st 60 - 30))
  in
  let kind = Random.State.int st 3 in
  let q =
    match kind with
    | 0 -> on_point false
    | 1 -> on_point true
    | _ -> Q.from_si (Random.State.int st 1_000_000 - 500_000) (Random.State.int st 1000 + 1)
  in
  let q = if Random.State.bool st then q else Q.neg q in
  (* Those on a point have p + 1 bits: exact at p + 2. *)
  let via_fr = kind < 2 && Random.State.bool st in
  { label = Printf.sprintf "%s %s" (if via_fr then "of_fr" else "of_q") (Q.to_string q);
    real = (if via_fr then Creal.of_fr (E.from_q (p + 2) FR.Round_nearest q) else Creal.of_q q);
    bounds = exact q }

let random_value st p =
  match Random.State.int st 10 with
  | 0 | 1 | 2 | 3 -> function_value st
  | 4 | 5 | 6 -> beside_value st p
  | 7 -> subnormal_value st
  | _ -> rational_value st p

let show = function `Fr x -> FR.to_string_base_digits FR.Round_nearest 10 0 x | `Float f -> Printf.sprintf "%h" f

let same a b =
  match (a, b) with
  | `Fr a, `Fr b -> FR.cmp a b = 0 && FR.sgn a = FR.sgn b && FR.get_prec a = FR.get_prec b
  | `Float a, `Float b -> Int64.equal (Int64.bits_of_float a) (Int64.bits_of_float b)
  | _ -> false

(* The oracle's rounding of the bounds, when they agree. *)
let oracle round (lo, hi) =
  let a = round lo in
  if same a (round hi) then Some a else None

let check_value v ~p =
  let bounds = v.bounds (p + 300) in
  let compare name expected got =
    match expected with
    | None -> OUnit2.assert_failure (Printf.sprintf "%s, %s: the oracle is undecided" v.label name)
    | Some e ->
        if not (same e got) then
          OUnit2.assert_failure (Printf.sprintf "%s, %s: %s, MPFR %s" v.label name (show got) (show e))
  in
  List.iter
    (fun rnd ->
      compare
        (Printf.sprintf "to_fr %s %d" (mode_name rnd) p)
        (oracle (fun x -> `Fr (E.mul_ui p rnd x 1)) bounds)
        (`Fr (Creal.to_fr ~rnd p v.real)))
    modes;
  compare "to_float_nearest"
    (oracle (fun x -> `Float (E.to_float FR.Round_nearest x)) bounds)
    (`Float (Creal.to_float_nearest v.real))

let differential _ =
  let st = Random.State.make [| 24 |] in
  for _ = 1 to 10_000 do
    let p = precisions.(Random.State.int st (Array.length precisions)) in
    check_value (random_value st p) ~p
  done

(* Hand-picked: each mode at an exact float, at a tie (ties to even, both
   ways), the sign of the result, and a real that is not a rational. *)
let cases =
  let q = Q.from_si in
  let r = Creal.of_q in
  [ ("1 at 1 bit", 1, r (q 1 1), [ 1.; 1.; 1.; 1. ]);
    ("5/4 at 2 bits (tie, to 1)", 2, r (q 5 4), [ 1.; 1.; 1.5; 1. ]);
    ("7/4 at 2 bits (tie, to 2)", 2, r (q 7 4), [ 2.; 1.5; 2.; 1.5 ]);
    ("-7/4 at 2 bits", 2, r (q (-7) 4), [ -2.; -1.5; -1.5; -2. ]);
    ("1/3 at 53 bits", 53, r (q 1 3), [ 1. /. 3.; 0x1.5555555555555p-2; 0x1.5555555555556p-2; 0x1.5555555555555p-2 ]);
    ("pi at 53 bits", 53, Creal.pi, [ 0x1.921fb54442d18p+1; 0x1.921fb54442d18p+1; 0x1.921fb54442d19p+1; 0x1.921fb54442d18p+1 ]);
    ("-sqrt 2 at 24 bits", 24, Creal.neg (Creal.sqrt Creal.two), [ -0x1.6a09e6p0; -0x1.6a09e6p0; -0x1.6a09e6p0; -0x1.6a09e8p0 ]) ]

let check_case (p, x, expected) =
  List.iter2
    (fun rnd e ->
      let got = FR.to_float (Creal.to_fr ~rnd p x) in
      OUnit2.assert_equal ~printer:(Printf.sprintf "%h") ~msg:(mode_name rnd) e got)
    modes expected

(* Doubles, whose exact value GMP reads: FR.to_q, Creal.of_fr and back. *)
let doubles = [ 0.; -0.; 1.; -2.5; 0.1; 1e300; -1e-300; 0x1p-1074; 0x1.fffffffffffffp1023; 4.9e-324 *. 3. ]

let check_double d =
  let x = E.from_float 53 FR.Round_nearest d in
  OUnit2.assert_bool "to_q" (Q.equal (FR.to_q x) (Q.from_float d));
  OUnit2.assert_equal ~printer:(Printf.sprintf "%h") (Float.abs d) (Float.abs (Creal.to_float_nearest (Creal.of_fr x)));
  OUnit2.assert_bool "to_fr (of_fr x)" (FR.cmp (Creal.to_fr 53 (Creal.of_fr x)) x = 0)

let refusals =
  [ ("to_fr at precision 0", (fun () -> ignore (Creal.to_fr 0 Creal.one)), "Creal.to_fr: precision");
    ("of_fr of NaN", (fun () -> ignore (Creal.of_fr (FR.create ()))), "Creal.of_fr: not a finite number");
    ("FR.to_q of an infinity", (fun () -> ignore (FR.to_q (FR.div (FR.from_int 1) FR.zero))), "Numbra.FR.to_q: not a finite number") ]

let check_refusal (f, prefix) =
  match f () with
  | () -> OUnit2.assert_failure "no exception"
  | exception Invalid_argument m ->
      let n = String.length prefix in
      if not (String.length m >= n && String.sub m 0 n = prefix) then OUnit2.assert_failure ("message: " ^ m)

let suite =
  OUnit2.(
    "float rounding"
    >::: [ "to_fr and to_float_nearest against MPFR" >:: differential;
           Common.table "cases" (List.map (fun (l, p, x, e) -> (l, (p, x, e))) cases) check_case;
           Common.table "doubles" (List.map (fun d -> (Printf.sprintf "%h" d, d)) doubles) check_double;
           Common.table "refusals" (List.map (fun (l, f, m) -> (l, (f, m))) refusals) check_refusal ])
