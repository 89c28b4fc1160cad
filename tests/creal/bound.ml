(* The promise of every approximation, |approx x n - x 4^n| < 1, against
   MPFR (Numbra.FR) at a precision far above n: every constructor over a grid
   of rationals and precisions from -20 up, requested in a scrambled order so
   that caches answer some requests; the constants and the arctangents of
   reciprocals up to a few thousand digits; arguments within a hair of +-1 for
   the inverse circular functions; the series of e after request histories;
   and random rationals, precisions and functions. *)

open OUnit2
module Z = Numbra.Z
module Q = Numbra.Q
open Instances
module FR = Numbra.FR

(* A real built both ways: by Creal, and as a function computing the same
   value with MPFR at the current precision. *)
type value = { label : string; real : Creal.t; float : unit -> FR.t }

let with_bits = Oracle.with_bits
let within = Oracle.within
let pow4 = Oracle.pow4

let check_all values precisions =
  let failures = ref [] in
  List.iter
    (fun v ->
      List.iter
        (fun n ->
          let a = Creal.approx v.real n in
          let ok, error = within v.float a n in
          if not ok then failures := Printf.sprintf "%s at %d: %s, error %.4f" v.label n (Z.to_string a) error :: !failures)
        precisions)
    values;
  match List.rev !failures with
  | [] -> ()
  | l -> assert_failure (Printf.sprintf "%d approximations miss the bound:\n%s" (List.length l) (String.concat "\n" l))

(* The functions, each with its domain. *)
let third = Q.from_si 1 3
let positive q = Q.sgn q > 0
let in_unit q = Q.cmp (Q.abs q) Q.one <= 0
let anywhere _ = true

(* The real k-th root, k odd, of either sign. *)
let real_root k x =
  let r = FR.pow (FR.abs x) (FR.from_q (Q.from_si 1 k)) in
  if FR.sgn x < 0 then FR.neg r else r

let functions : (string * (Creal.t -> Creal.t) * (FR.t -> FR.t) * (Q.t -> bool)) list =
  [ ("x", Fun.id, Fun.id, anywhere);
    ("neg", Creal.neg, FR.neg, anywhere);
    ("abs", Creal.abs, FR.abs, anywhere);
    ("inv", Creal.inv, FR.inv, (fun q -> Q.sgn q <> 0));
    ("sqrt", Creal.sqrt, FR.sqrt, (fun q -> Q.sgn q >= 0));
    ("x*x", (fun x -> Creal.mul x x), (fun x -> FR.mul x x), anywhere);
    ("x+1/3", (fun x -> Creal.add x (Creal.of_q third)), (fun x -> FR.add x (FR.from_q third)), anywhere);
    ("pi-x", (fun x -> Creal.sub Creal.pi x), (fun x -> FR.sub (FR.const_pi ()) x), anywhere);
    ("x/e", (fun x -> Creal.div x Creal.e), (fun x -> FR.div x (FR.exp (FR.from_int 1))), anywhere);
    ("x^3", (fun x -> Creal.pow_int x 3), (fun x -> FR.pow_ui x 3), anywhere);
    ("x^-2", (fun x -> Creal.pow_int x (-2)), (fun x -> FR.inv (FR.mul x x)), (fun q -> Q.sgn q <> 0));
    ("exp", Creal.exp, FR.exp, anywhere);
    ("ln", Creal.ln, FR.log, positive);
    ("log3", (fun x -> Creal.log (Creal.of_int 3) x), (fun x -> FR.div (FR.log x) (FR.log (FR.from_int 3))), positive);
    ("x^(1/3)", (fun x -> Creal.pow x (Creal.of_q third)), (fun x -> FR.pow x (FR.from_q third)), positive);
    ("x^pi", (fun x -> Creal.pow x Creal.pi), (fun x -> FR.pow x (FR.const_pi ())), positive);
    ("x^(-5/7)", (fun x -> Creal.pow x (Creal.of_q (Q.from_si (-5) 7))), (fun x -> FR.pow x (FR.from_q (Q.from_si (-5) 7))), positive);
    ("x^(64/63)", (fun x -> Creal.pow x (Creal.of_q (Q.from_si 64 63))), (fun x -> FR.pow x (FR.from_q (Q.from_si 64 63))), positive);
    ("x^(7/2)", (fun x -> Creal.pow x (Creal.of_q (Q.from_si 7 2))), (fun x -> FR.pow x (FR.from_q (Q.from_si 7 2))), positive);
    ("x^-3", (fun x -> Creal.pow x (Creal.of_int (-3))), (fun x -> FR.inv (FR.pow_ui x 3)), positive);
    ("cbrt", Creal.cbrt, FR.cbrt, anywhere);
    ("root 4", (fun x -> Creal.root x 4), (fun x -> FR.sqrt (FR.sqrt x)), (fun q -> Q.sgn q >= 0));
    ("root 7", (fun x -> Creal.root x 7), real_root 7, anywhere);
    ("root 2", (fun x -> Creal.root x 2), FR.sqrt, (fun q -> Q.sgn q >= 0));
    ("sin", Creal.sin, FR.sin, anywhere);
    ("cos", Creal.cos, FR.cos, anywhere);
    ("tan", Creal.tan, FR.tan, anywhere);
    ("arctan", Creal.arctan, FR.atan, anywhere);
    ("arcsin", Creal.arcsin, FR.asin, in_unit);
    ("arccos", Creal.arccos, FR.acos, in_unit);
    ("sinh", Creal.sinh, FR.sinh, anywhere);
    ("cosh", Creal.cosh, FR.cosh, anywhere);
    ("tanh", Creal.tanh, FR.tanh, anywhere);
    ("arcsinh", Creal.arcsinh, FR.asinh, anywhere);
    ("arccosh", Creal.arccosh, FR.acosh, (fun q -> Q.cmp q Q.one > 0));
    ("arctanh", Creal.arctanh, FR.atanh, (fun q -> Q.cmp (Q.abs q) Q.one < 0));
    ("inv neg sqrt", (fun x -> Creal.inv (Creal.neg (Creal.sqrt x))), (fun x -> FR.inv (FR.neg (FR.sqrt x))), positive);
    ("ln sqrt", (fun x -> Creal.ln (Creal.sqrt x)), (fun x -> FR.log (FR.sqrt x)), positive);
    ("exp sqrt", (fun x -> Creal.exp (Creal.sqrt x)), (fun x -> FR.exp (FR.sqrt x)), positive);
    ("sin exp", (fun x -> Creal.sin (Creal.exp x)), (fun x -> FR.sin (FR.exp x)), anywhere);
    ("arctan x^2", (fun x -> Creal.arctan (Creal.mul x x)), (fun x -> FR.atan (FR.mul x x)), anywhere) ]

(* The rationals where faults were once found, +-1 and their neighbours, and a
   spread of others. *)
let rationals =
  List.map
    (fun (a, b) -> Q.from_si a b)
    [ (3, 1); (1, 3); (-1, 3); (-1, 2); (1, 2); (-2, 3); (-9, 10); (999, 1000); (-1, 1); (1001, 1000);
      (4926, 170); (3053, 790); (2001, 1000); (-7, 2); (17, 5); (-1, 1000); (0, 1); (1, 1_000_000_007);
      (-1, 1 lsl 40) ]

(* Negative and low precisions, those where faults were once found, and a
   few higher ones, in a scrambled order. *)
let precisions =
  [ 7; -20; 27; 0; 100; -5; 23; 3; -1; 14; 227; 1; -13; 40; 5; -2; 31; 12; -7; 2; 64; 9; -3; 18; 4; 29; 6 ]

let of_function (name, real, float, domain) =
  List.filter_map
    (fun q ->
      if domain q then
        Some { label = Printf.sprintf "%s %s" name (Q.to_string q); real = real (Creal.of_q q); float = (fun () -> float (FR.from_q q)) }
      else None)
    rationals

let test_functions _ = check_all (List.concat_map of_function functions) precisions

let constant label real float = { label; real; float }

let test_constants _ =
  let reciprocal k =
    constant (Printf.sprintf "arctan_reciprocal %d" k) (Creal.arctan_reciprocal k) (fun () ->
        FR.atan (FR.inv (FR.from_z (Z.from_int k))))
  in
  check_all
    ([ constant "pi" Creal.pi FR.const_pi;
       constant "half_pi" Creal.half_pi (fun () -> FR.div_ui (FR.const_pi ()) 2);
       constant "e" Creal.e (fun () -> FR.exp (FR.from_int 1)) ]
    @ List.map reciprocal [ 2; 3; 5; -5; 7; 18; 57; 239; 1000; max_int; min_int ])
    [ 3; 400; 227; -4; 1208; 1000; 0; 1682; 2000; 60; 3000 ]

(* pi from MPFR's (at 64 base-4 digits and beyond, with the fast paths
   and other answers on), on an instance of its own: requests creeping up a
   few digits at a time (answered from MPFR's cache), lower ones from
   Creal's cache, negative and small ones among them, the series below the
   threshold before and after; pi's function itself, past every cache; and
   half_pi, which divides it. *)
let test_pi_from_mpfr _ =
  let module H = Creal_unsealed.Make () in
  let failures = ref [] in
  let check label a float n =
    let ok, error = within float a n in
    if not ok then failures := Printf.sprintf "%s at %d: %s, error %.4f" label n (Z.to_string a) error :: !failures
  in
  let half_pi () = FR.div_ui (FR.const_pi ()) 2 in
  List.iter
    (fun n -> check "pi" (H.approx H.pi n) FR.const_pi n)
    [ 63; 64; 65; 72; 73; 63; -7; 0; 3; 2100; 6000; 6090; 5999; 6100; 40 ];
  List.iter (fun n -> check "pi's function" (H.pi.H.approx_fn n) FR.const_pi n) [ 64; 4321; 6100; 6101; 20000; 63; 7 ];
  List.iter (fun n -> check "half_pi" (H.approx H.half_pi n) half_pi n) [ 3000; 2999; 2; -3; 62; 9000; 9100 ];
  if !failures <> [] then assert_failure (String.concat "\n" (List.rev !failures))

(* Values within a hair of +-1, made the ways a program makes them; the
   inverse circular functions take them to the double-angle form. *)
let near_one =
  let q_below k = Q.sub Q.one (Q.from_zs Z.one (Z.mul_2exp Z.one k)) in
  let from_q label q = (label, Creal.of_q q, fun () -> FR.from_q q) in
  [ from_q "1 - 2^-20" (q_below 20);
    from_q "1 - 2^-40" (q_below 40);
    from_q "-1 + 2^-40" (Q.neg (q_below 40));
    from_q "1 + 2^-40" (Q.add Q.one (Q.from_zs Z.one (Z.mul_2exp Z.one 40)));
    from_q "-1 - 2^-30" (Q.neg (Q.add Q.one (Q.from_zs Z.one (Z.mul_2exp Z.one 30))));
    ("of_float 0.9999999", Creal.of_float 0.9999999, fun () -> FR.from_q (Q.from_float 0.9999999));
    ("of_string 0.9999999999", Creal.of_string "0.9999999999" 10, fun () -> FR.from_q (Q.from_si 9999999999 10000000000));
    ("sqrt (1 - 2^-40)", Creal.sqrt (Creal.of_q (q_below 40)), fun () -> FR.sqrt (FR.from_q (q_below 40)));
    ("1 / sqrt (1 - 2^-40)", Creal.inv (Creal.sqrt (Creal.of_q (q_below 40))), fun () -> FR.inv (FR.sqrt (FR.from_q (q_below 40)))) ]

let test_near_one _ =
  let values =
    List.concat_map
      (fun (label, x, float) ->
        let inverse name f g = { label = name ^ " " ^ label; real = f x; float = (fun () -> g (float ())) } in
        [ inverse "arctan" Creal.arctan FR.atan ]
        @ if FR.cmp (with_bits 200 float |> FR.abs) (FR.from_int 1) <= 0 then
            [ inverse "arcsin" Creal.arcsin FR.asin; inverse "arccos" Creal.arccos FR.acos ]
          else [])
      near_one
  in
  check_all values [ 40; 0; -3; 17; 100; 1; -20; 8 ]

(* Nests of shapes whose levels are reached along two paths, asked first
   at the highest precision those need (each level's answers to the
   others shifted from that one).  Square roots by each of their ways (settled a few digits beyond the
   precision; again with the digits a small radicand calls for; from the
   upper end of a bracket that spans two roots, for radicands on a perfect
   square, tiny ones among them; at twice the precision, for radicands near
   one), and deep nests of
   them and of the functions built on them, whose levels ask a few digits
   more each. *)
let test_roots_and_nests _ =
  let rec iterate f k x = if k = 0 then x else iterate f (k - 1) (f x) in
  let q_tenth k = Q.from_zs Z.one (Z.pow_ui (Z.from_int 10) k) in
  let value label real float = { label; real; float } in
  let sqrt_of label q = value ("sqrt " ^ label) (Creal.sqrt (Creal.of_q q)) (fun () -> FR.sqrt (FR.from_q q)) in
  let two_plus_nest k =
    value (Printf.sprintf "sqrt (2 + ...) %d deep" k)
      (iterate (fun x -> Creal.sqrt (Creal.add Creal.two x)) k Creal.one)
      (fun () -> iterate (fun x -> FR.sqrt (FR.add_ui x 2)) k (FR.from_int 1))
  in
  let nest name f g k start =
    value (Printf.sprintf "%s %d deep" name k) (iterate f k (Creal.of_q start)) (fun () -> iterate g k (FR.from_q start))
  in
  let plus_one_real f x = f (Creal.add x Creal.one) and plus_one_float g x = g (FR.add_ui x 1) in
  check_all
    [ sqrt_of "2" (Q.from_si 2 1);
      sqrt_of "7 10^-30" (Q.mul (Q.from_si 7 1) (q_tenth 30));
      sqrt_of "10^-61" (q_tenth 61);
      sqrt_of "9/4" (Q.from_si 9 4);
      sqrt_of "4 - 10^-50" (Q.sub (Q.from_si 4 1) (q_tenth 50));
      sqrt_of "1/4 + 10^-40" (Q.add (Q.from_si 1 4) (q_tenth 40));
      value "sqrt (sqrt 2 sqrt 2)"
        Creal.(sqrt (sqrt two *! sqrt two))
        (fun () -> FR.sqrt (FR.mul (FR.sqrt (FR.from_int 2)) (FR.sqrt (FR.from_int 2))));
      value "sqrt (pi 4^-40)" Creal.(sqrt (pi *! of_q (Q.from_zs Z.one (Z.mul_2exp Z.one 80)))) (fun () ->
          FR.sqrt (FR.mul (FR.const_pi ()) (FR.inv (FR.from_z (Z.mul_2exp Z.one 80)))));
      two_plus_nest 60;
      two_plus_nest 7;
      value "sqrt 4" (Creal.sqrt (Creal.of_int 4)) (fun () -> FR.from_int 2);
      sqrt_of "1/4" (Q.from_si 1 4);
      sqrt_of "4^-41" (Q.from_zs Z.one (Z.mul_2exp Z.one 82));
      sqrt_of "10^-60" (q_tenth 60);
      value "sqrt (sqrt 2 sqrt 8)" Creal.(sqrt (sqrt two *! sqrt (of_int 8))) (fun () -> FR.from_int 2);
      value "sqrt (2 + ...) 60 deep over 2"
        (iterate (fun x -> Creal.sqrt (Creal.add Creal.two x)) 60 Creal.two)
        (fun () -> FR.from_int 2);
      value "sqrt (x x) 30 deep over sqrt 2 sqrt 8 / 4"
        (iterate (fun x -> Creal.sqrt (Creal.mul x x)) 30 Creal.(sqrt two *! sqrt (of_int 8) /! of_int 4))
        (fun () -> FR.from_int 1);
      nest "sqrt" Creal.sqrt FR.sqrt 60 (Q.from_si 3 1);
      nest "arcsinh (x + 1)" (plus_one_real Creal.arcsinh) (plus_one_float FR.asinh) 12 (Q.from_si 1 3);
      nest "arccosh (x + 1)" (plus_one_real Creal.arccosh) (plus_one_float FR.acosh) 12 (Q.from_si 1 3);
      nest "x exp (-x) + 1" (fun x -> Creal.(add (mul x (exp (neg x))) one)) (fun x -> FR.add_ui (FR.mul x (FR.exp (FR.neg x))) 1) 12 (Q.from_si 1 3);
      nest "(sqrt x + x) / 2" (fun x -> Creal.(div (add (sqrt x) x) two)) (fun x -> FR.div_ui (FR.add (FR.sqrt x) x) 2) 12 (Q.from_si 1 3);
      nest "tan (x / 2)" (fun x -> Creal.(tan (div x two))) (fun x -> FR.tan (FR.div_ui x 2)) 12 (Q.from_si 1 3);
      nest "arctanh (1/(x + 2))"
        (fun x -> Creal.arctanh (Creal.inv (Creal.add x Creal.two)))
        (fun x -> FR.atanh (FR.inv (FR.add_ui x 2)))
        12 (Q.from_si 1 3);
      nest "arcsin (1/(x + 2))"
        (fun x -> Creal.arcsin (Creal.inv (Creal.add x Creal.two)))
        (fun x -> FR.asin (FR.inv (FR.add_ui x 2)))
        12 (Q.from_si 1 3) ]
    [ 40; -20; 0; 1500; 3; -3; 100; 1; 400; 17; 2; 9 ]

(* The series of e is shared and moves forward only: each request of a
   history, and then requests below the precision reached (answered from the
   stored sum), on an instance of its own. *)
let test_e_histories _ =
  let module H = Creal_unsealed.Make () in
  let truth () = FR.exp (FR.from_int 1) in
  let check n a =
    let ok, error = within truth a n in
    assert_bool (Printf.sprintf "e at %d: %s, error %.4f" n (Z.to_string a) error) ok
  in
  List.iter (fun n -> check n (H.e.H.approx_fn n)) (List.init 20 (fun i -> 240 + (40 * i)));
  List.iter (fun n -> check n (H.e.H.approx_fn n)) [ 1000; 999; 3; 0; -1; -5; 500; 1001; 1700; 20; 2000 ];
  (* and through the cache, by shifts *)
  List.iter (fun n -> check n (H.approx H.e n)) [ 2000; 1500; 1; -2 ]

(* Requests that missed the bound by up to two units with the formulas as
   first written (a partial sum within one unit floored again, a directed
   rounding after an approximation, a bound term of arctan meant for
   precisions -1 and up). *)
let test_former_misses _ =
  let q = Q.from_si in
  let of_q (a, b) = (Creal.of_q (q a b), fun () -> FR.from_q (q a b)) in
  let case label (x, fx) (f, ff) n = ({ label; real = f x; float = (fun () -> ff (fx ())) }, n) in
  let cases =
    [ case "exp 3" (of_q (3, 1)) (Creal.exp, FR.exp) 0;
      case "exp 1/3" (of_q (1, 3)) (Creal.exp, FR.exp) 5;
      case "inv 1/3" (of_q (1, 3)) (Creal.inv, FR.inv) 0;
      case "inv (neg (sqrt 4926/170))" (of_q (4926, 170))
        ((fun x -> Creal.(inv (neg (sqrt x)))), fun x -> FR.inv (FR.neg (FR.sqrt x)))
        23;
      case "ln (sqrt 3053/790)" (of_q (3053, 790)) ((fun x -> Creal.ln (Creal.sqrt x)), fun x -> FR.log (FR.sqrt x)) 27;
      case "arctan_reciprocal 5" (of_q (0, 1))
        ((fun _ -> Creal.arctan_reciprocal 5), fun _ -> FR.atan (FR.div (FR.from_int 1) (FR.from_int 5)))
        400;
      case "arctan -1/2" (of_q (-1, 2)) (Creal.arctan, FR.atan) (-5);
      case "arctan -1/2" (of_q (-1, 2)) (Creal.arctan, FR.atan) (-20);
      case "arcsin -1/2" (of_q (-1, 2)) (Creal.arcsin, FR.asin) (-5);
      case "arccos -1/2" (of_q (-1, 2)) (Creal.arccos, FR.acos) (-20);
      case "arctan_reciprocal min_int" (of_q (0, 1))
        ((fun _ -> Creal.arctan_reciprocal min_int), fun _ -> FR.atan (FR.inv (FR.from_z (Z.from_int min_int))))
        40 ]
  in
  List.iter
    (fun (v, n) ->
      let a = Creal.approx v.real n in
      let ok, error = within v.float a n in
      assert_bool (Printf.sprintf "%s at %d: %s, error %.4f" v.label n (Z.to_string a) error) ok)
    cases;
  assert_equal ~printer:Z.to_string (Z.from_int 3) (Creal.approx (Creal.inv (Creal.of_q (q 1 3))) 0);
  (* 0 or -64 are within one unit of arctan (-1/2) 4^-3, times 4^3 *)
  let f = Creal.to_float (Creal.arctan (Creal.of_q (q (-1) 2))) (-3) in
  assert_bool (string_of_float f) (f = 0. || f = -64.)

(* The internal reals that products and sums take as operands: exp(-|q|)
   of exp, and ln 4 of ln. *)
let test_internal_reals _ =
  let module C = Creal_fast in
  let failures = ref [] in
  let check label x float n =
    let a = C.approx x n in
    let ok, error = within float a n in
    if not ok then failures := Printf.sprintf "%s at %d: error %.4f" label n error :: !failures
  in
  List.iter
    (fun (num, den) ->
      let q = Q.from_si num den in
      let x = C.exp_neg_q q in
      List.iter
        (fun n -> check ("exp_neg_q " ^ Q.to_string q) x (fun () -> FR.exp (FR.neg (FR.abs (FR.from_q q)))) n)
        [ 0; 1; 2; 3; 5; 8; 13; 21; 34; 55; 89; 144; 233; -1; -4 ])
    [ (-1, 1); (-99, 100); (-2, 3); (-1, 2); (-1, 7); (-3, 100); (-1, 1000); (1, 3); (5, 7); (1, 1) ];
  List.iter (fun n -> check "ln 4" C.ln4 (fun () -> FR.log (FR.from_int 4)) n) [ 1; 0; 7; 30; 31; 100; 500; 2; -3 ];
  if !failures <> [] then assert_failure (String.concat "\n" (List.rev !failures))

(* Roots, rational powers and hyperbolic functions far from 1: huge and
   tiny radicands, arguments whose exponential dwarfs the result, at
   negative precisions and at thousands of digits. *)
let test_far_arguments _ =
  let power_of_ten k = Q.from_z (Z.pow_ui (Z.from_int 10) k) in
  let tiny = Q.inv (power_of_ten 300) and huge = power_of_ten 2000 in
  let on label q f ff = { label; real = f (Creal.of_q q); float = (fun () -> ff (FR.from_q q)) } in
  let pow_q r = ((fun x -> Creal.pow x (Creal.of_q r)), fun x -> FR.pow x (FR.from_q r)) in
  let p23 = pow_q (Q.from_si 2 3) and m32 = pow_q (Q.from_si (-3) 2) in
  check_all
    [ on "cbrt 10^2000" huge Creal.cbrt FR.cbrt;
      on "cbrt -10^-300" (Q.neg tiny) Creal.cbrt FR.cbrt;
      on "root 5 10^-300" tiny (fun x -> Creal.root x 5) (real_root 5);
      on "root 9 -10^2000" (Q.neg huge) (fun x -> Creal.root x 9) (real_root 9);
      on "10^2000^(2/3)" huge (fst p23) (snd p23);
      on "10^-300^(2/3)" tiny (fst p23) (snd p23);
      on "10^-300^(-3/2)" tiny (fst m32) (snd m32);
      on "10^2000^(-3/2)" huge (fst m32) (snd m32);
      on "sinh 1000" (Q.from_si 1000 1) Creal.sinh FR.sinh;
      on "sinh -1000" (Q.from_si (-1000) 1) Creal.sinh FR.sinh;
      on "cosh -1000" (Q.from_si (-1000) 1) Creal.cosh FR.cosh;
      on "sinh 1/10^300" tiny Creal.sinh FR.sinh;
      on "tanh 1/10^300" tiny Creal.tanh FR.tanh ]
    [ -4000; -1500; -300; -1; 0; 3; 40; 700; 3000 ]

(* tanh x = s (1 - u), s the sign of x and u = 2 / (e^2|x| + 1): a is within
   one unit of tanh x 4^n when d = s a - 4^n has -1 - d < u 4^n < 1 - d,
   decided without the cancellation of tanh x 4^n against 4^n (the
   approximation 4^n - 1 of tanh 10^8 is within one unit by a margin of
   some 2^-(2.9 10^8)).  Around the threshold |x| = 0.6932 n where the
   exponential is no longer needed, and far beyond it. *)
let test_tanh_far _ =
  let failures = ref [] in
  List.iter
    (fun (x, precisions) ->
      List.iter
        (fun n ->
          let a = Creal.approx (Creal.tanh (Creal.of_q x)) n in
          let d = Z.sub (if Q.sgn x < 0 then Z.neg a else a) (Z.mul_2exp Z.one (2 * n)) in
          let ok =
            with_bits ((4 * n) + 400) (fun () ->
                let e = FR.exp (FR.mul_ui (FR.abs (FR.from_q x)) 2) in
                let u = FR.mul (FR.div (FR.from_int 2) (FR.add_ui e 1)) (pow4 n) in
                FR.cmp u (FR.from_z (Z.sub (Z.from_int (-1)) d)) > 0 && FR.cmp u (FR.from_z (Z.sub Z.one d)) < 0)
          in
          if not ok then failures := Printf.sprintf "tanh %s at %d: %s" (Q.to_string x) n (Z.to_string a) :: !failures)
        precisions)
    [ (Q.from_si 70 1, [ 0; 1; 99; 100; 101; 102; 103; 150 ]);
      (Q.from_si (-70) 1, [ 100; 101; 102; 103; 2 ]);
      (Q.from_si 6932 100, [ 100; 101 ]);
      (Q.from_si 100_000_000 1, [ 0; 1; 40; 1000; 100_000 ]);
      (Q.from_si (-100_000_000) 1, [ 3; 40; 100_000 ]);
      (Q.from_si 1 3, [ 0; 1; 50 ]) ];
  if !failures <> [] then assert_failure (String.concat "\n" (List.rev !failures))

(* The exponential from one MPFR call rounded to the nearest integer, on
   reals that are not rationals and on rationals of every size the call
   takes: a result below one unit (a large negative argument just above
   the test that answers 0 at once, a tiny one at a negative precision),
   arguments whose exponential dwarfs the result or whose approximation is
   0, nests, and the sum of hyperbolic functions of bench/general. *)
let test_exp_from_mpfr _ =
  let on label real float = { label; real; float } in
  let q a b = Q.from_si a b in
  let exp_q label x = on ("exp " ^ label) (Creal.exp (Creal.of_q x)) (fun () -> FR.exp (FR.from_q x)) in
  check_all
    [ exp_q "1/10" (q 1 10);
      exp_q "-1/10" (q (-1) 10);
      exp_q "-150" (q (-150) 1);
      exp_q "4000" (q 4000 1);
      exp_q "-4000" (q (-4000) 1);
      exp_q "10^-30" (Q.inv (Q.from_z (Z.pow_ui (Z.from_int 10) 30)));
      exp_q "-5/4^20" (Q.from_zs (Z.from_int (-5)) (Z.mul_2exp Z.one 40));
      exp_q "1234567/3" (q 1234567 3);
      on "exp (10 sqrt 2)" Creal.(exp (of_int 10 *! sqrt two)) (fun () -> FR.exp (FR.mul_ui (FR.sqrt (FR.from_int 2)) 10));
      on "exp (-30 pi)" Creal.(exp (neg (of_int 30 *! pi))) (fun () -> FR.exp (FR.neg (FR.mul_ui (FR.const_pi ()) 30)));
      on "exp (exp (exp 1/10))" Creal.(exp (exp (exp (of_q (q 1 10))))) (fun () ->
          FR.exp (FR.exp (FR.exp (FR.from_q (q 1 10)))));
      on "sinh 50 + cosh -30 + tanh 2000"
        Creal.(sinh (of_int 50) +! cosh (of_int (-30)) +! tanh (of_int 2000))
        (fun () ->
          FR.add (FR.add (FR.sinh (FR.from_int 50)) (FR.cosh (FR.from_int (-30)))) (FR.tanh (FR.from_int 2000))) ]
    [ -300; 3; -30; 0; 2500; -2; 1; 40; 11; 700; -1 ]

(* Tangents from 1 000 digits on, whose sine and cosine share one MPFR
   sine: arguments in every quarter turn, near a multiple of pi/2 (where
   the cosine or the sine is too small to come from the other's), nests,
   and requests in an order that leaves the shared sine coarser than the
   partner's precision. *)
let test_tan_shared_sine _ =
  let q a b = Q.from_si a b in
  let tan_q x = { label = "tan " ^ Q.to_string x; real = Creal.tan (Creal.of_q x); float = (fun () -> FR.tan (FR.from_q x)) } in
  (* pi/2 - 3 10^-k, whose tangent cot (3 10^-k) lies off the integers
     that its approximations near 10^k / 3 4^n could be *)
  let near_half_pi k =
    let d = Q.from_zs (Z.from_int 3) (Z.pow_ui (Z.from_int 10) k) in
    { label = Printf.sprintf "tan (pi/2 - 3 10^-%d)" k;
      real = Creal.(tan (half_pi -! of_q d));
      (* cot d, which MPFR rounds without losing the digits of pi/2 *)
      float = (fun () -> FR.inv (FR.tan (FR.from_q d))) }
  in
  check_all
    (List.map tan_q [ q 1 2; q (-1) 2; q 2 1; q 4 1; q (-5) 1; q 7 1; q 1 1000; q 1000 3 ]
    @ [ near_half_pi 9;
        near_half_pi 400;
        { label = "tan (pi + 10^-20)";
          real = Creal.(tan (pi +! of_q (Q.from_zs Z.one (Z.pow_ui (Z.from_int 10) 20))));
          float = (fun () -> FR.tan (FR.add (FR.const_pi ()) (FR.from_q (Q.from_zs Z.one (Z.pow_ui (Z.from_int 10) 20))))) };
        { label = "sin (cos (tan 1/2))";
          real = Creal.(sin (cos (tan (of_q (q 1 2)))));
          float = (fun () -> FR.sin (FR.cos (FR.tan (FR.from_q (q 1 2))))) };
        { label = "tan (tan 3)"; real = Creal.(tan (tan (of_int 3))); float = (fun () -> FR.tan (FR.tan (FR.from_int 3))) } ])
    [ 500; 3000; 460; 2990; 1200; 700; 1300; 449; 10; -3 ]

(* Random rationals, precisions and functions. *)
let random_case =
  QCheck.(
    triple (int_range 0 (List.length functions - 1))
      (pair (int_range (-5000) 5000) (oneofl [ 1; 3; 7; 10; 170; 997; 1000; 65536 ]))
      (int_range (-20) 300))

let test_random =
  QCheck.Test.make ~count:400 ~name:"random functions, rationals and precisions" random_case
    (fun (i, (num, den), n) ->
      let name, real, float, domain = List.nth functions i in
      let q = Q.from_si num den in
      QCheck.assume (domain q);
      let a = Creal.approx (real (Creal.of_q q)) n in
      let extra = 300 + (3 * Stdlib.abs num / den) in
      let ok, error = within ~extra (fun () -> float (FR.from_q q)) a n in
      if not ok then QCheck.Test.fail_reportf "%s %s at %d: %s, error %.4f" name (Q.to_string q) n (Z.to_string a) error;
      true)

let suite =
  "bound"
  >::: [ "every function over a grid" >:: test_functions;
         "constants and arctan (1/k) to 3000 digits" >:: test_constants;
         "pi from MPFR" >:: test_pi_from_mpfr;
         "inverse circular functions near +-1" >:: test_near_one;
         "square roots by each way, and deep nests" >:: test_roots_and_nests;
         "e after request histories" >:: test_e_histories;
         "the requests that missed" >:: test_former_misses;
         "internal operands" >:: test_internal_reals;
         "roots, powers and hyperbolic functions far from 1" >:: test_far_arguments;
         "tanh beyond the threshold of its exponential" >:: test_tanh_far;
         "exp from one MPFR exponential" >:: test_exp_from_mpfr;
         "tangents from one MPFR sine" >:: test_tan_shared_sine;
         QCheck_ounit.to_ounit2_test test_random ]
