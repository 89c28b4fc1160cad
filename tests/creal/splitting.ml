(* The series summed by binary splitting against the same series term by
   term, on two instances of the module that only this suite uses, so that
   both see the same requests: Creal_split as shipped, Creal_old
   with splitting off (its series on fixed-point bounds with the exact
   rationals behind them, which the internals suite compares with the exact
   rationals alone).  Every answer must be the same integer or rational, in
   every request order, and the series of e must leave the same state. *)

open OUnit2
module Z = Numbra.Z
module Q = Numbra.Q
open Instances
module F = Creal_split
module O = Creal_old

(* Both give their formulas' integers (see Creal.other_answers). *)
let () =
  O.fast_paths := false;
  F.other_answers := false
let q = Q.from_si

let same_z ~msg a b =
  if not (Z.equal a b) then assert_failure (Printf.sprintf "%s: %s by splitting, %s term by term" msg (Z.to_string a) (Z.to_string b))

let same_q ~msg a b =
  let show r = Printf.sprintf "%.17g" (Q.to_float r) in
  if Q.cmp a b <> 0 then assert_failure (Printf.sprintf "%s: %s by splitting, %s term by term" msg (show a) (show b))

(* The same reals in both instances. *)
module type REALS = sig
  include Internals.REALS

  val two : t
  val neg : t -> t
  val sub : t -> t -> t
  val mul : t -> t -> t
  val of_int : int -> t
  val pi : t
  val e : t
  val div : t -> t -> t
  val arctan_reciprocal : int -> t
  val pow_int : t -> int -> t
end

module Values (R : REALS) = struct
  let rec iterate f k x = if k = 0 then x else iterate f (k - 1) (f x)
  let nested_ln c = R.ln (R.add R.one (R.ln (R.add R.one (R.ln (R.add R.one c)))))

  (* realprobe's fifteen, each built when asked for, in realprobe's order. *)
  let fifteen =
    [ (fun () -> R.div (R.add R.one (R.sqrt (R.of_int 5))) (R.of_int 2));
      (fun () -> R.e);
      (fun () -> R.pi);
      (fun () -> R.sqrt R.pi);
      (fun () -> R.sin R.e);
      (fun () -> R.cos R.e);
      (fun () -> iterate R.sin 3 R.one);
      (fun () -> iterate R.cos 3 R.one);
      (fun () -> iterate R.exp 3 R.one);
      (fun () -> R.ln R.pi);
      (fun () -> nested_ln R.pi);
      (fun () -> nested_ln R.e);
      (fun () -> R.sin (R.pow_int (R.of_int 10) 50));
      (fun () -> R.cos (R.pow_int (R.of_int 10) 50));
      (fun () -> R.arctan R.one) ]

  (* The functions on short rationals, where the series split. *)
  let rationals = [ q 1 2; q (-3) 7; q 5 1; q 22 7; q (-1) 1; q 1 1000; q 355 113; q (-7) 3; q 3 1; q 1 3 ]
  let reciprocals = [ 2; 3; 5; 18; 57; 239; -7; -239; 1000; max_int ]

  let functions =
    List.concat_map
      (fun r ->
        let x () = R.of_q r in
        let name f = Printf.sprintf "%s %s" f (Q.to_string r) in
        [ (name "exp", fun () -> R.exp (x ()));
          (name "ln |.|", fun () -> R.ln (R.of_q (Q.abs r)));
          (name "sin", fun () -> R.sin (x ()));
          (name "cos", fun () -> R.cos (x ()));
          (name "arctan", fun () -> R.arctan (x ())) ])
      rationals
    @ List.map (fun k -> (Printf.sprintf "arctan_reciprocal %d" k, fun () -> R.arctan_reciprocal k)) reciprocals

  (* On irrational arguments, where the series run on long rationals; and
     products with a factor that is exactly zero, or tiny. *)
  let s2 () = R.sqrt R.two
  let exactly_zero () = R.sub R.one (R.mul R.one R.one)

  let irrational =
    [ ("sin sqrt 2", fun () -> R.sin (s2 ()));
      ("cos -sqrt 5", fun () -> R.cos (R.neg (R.sqrt (R.of_int 5))));
      ("exp -sqrt 2", fun () -> R.exp (R.neg (s2 ())));
      ("exp sqrt 2", fun () -> R.exp (s2 ()));
      ("ln sqrt 3", fun () -> R.ln (R.sqrt (R.of_int 3)));
      ("ln 1/sqrt 7", fun () -> R.ln (R.div R.one (R.sqrt (R.of_int 7))));
      ("arctan (sqrt 2 - 1)", fun () -> R.arctan (R.sub (s2 ()) R.one));
      ("arctan -sqrt 2", fun () -> R.arctan (R.neg (s2 ())));
      ("arctan -1", fun () -> R.arctan (R.neg R.one));
      ("0 * sqrt 2", fun () -> R.mul (exactly_zero ()) (s2 ()));
      ("sqrt 2 * 0", fun () -> R.mul (s2 ()) (exactly_zero ()));
      ("4^-30 * sqrt 2", fun () -> R.mul (R.of_q (Q.from_zs Z.one (Z.mul_2exp Z.one 60))) (s2 ()));
      ("(1 - sqrt 2 sqrt 2 / 2) * pi", fun () -> R.mul (R.sub R.one (R.div (R.mul (s2 ()) (s2 ())) R.two)) R.pi) ]
end

module VF = Values (F)
module VO = Values (O)

let low = [ -7; -1; 0; 1; 2; 3; 5; 10; 31 ]
let medium = [ 120; 700; 2500 ]

(* The same requests on both sides: [cached] asks one real for every
   precision in turn, growing (so that coarser requests later come from its
   cache); otherwise every request goes to a freshly built real, from the
   highest precision down. *)
let compare_requests ~cached name fast old precisions =
  if cached then begin
    let x = fast () and y = old () in
    List.iter (fun n -> same_z ~msg:(Printf.sprintf "%s at %d" name n) (F.approx x n) (O.approx y n)) precisions
  end
  else
    List.iter
      (fun n -> same_z ~msg:(Printf.sprintf "%s at %d, fresh" name n) (F.approx (fast ()) n) (O.approx (old ()) n))
      (List.rev precisions)

let test_functions _ =
  List.iter2
    (fun (name, fast) (_, old) ->
      compare_requests ~cached:true name fast old (low @ [ 200 ]);
      compare_requests ~cached:false name fast old [ 3; 64; 1000 ])
    VF.functions VO.functions

let test_irrational _ =
  List.iter2
    (fun (name, fast) (_, old) ->
      compare_requests ~cached:true name fast old (low @ [ 90; 400; 1500 ]);
      compare_requests ~cached:false name fast old [ 0; 30; 700 ])
    VF.irrational VO.irrational

let test_fifteen _ =
  List.iteri
    (fun i (fast, old) ->
      let name = Printf.sprintf "value %d" (i + 1) in
      compare_requests ~cached:false name fast old [ 1; 40; 600 ];
      compare_requests ~cached:true name fast old (low @ medium))
    (List.combine VF.fifteen VO.fifteen)

(* e's shared state after the same request histories, asked of its
   approximation function directly so that its cache does not answer. *)
let test_e_state _ =
  let state () =
    let f = Atomic.get F.e_state and o = Atomic.get O.e_state in
    let open Elementary in
    ( f.index = o.index && Z.equal f.scaled o.scaled && Z.equal f.factorial o.factorial && f.reached = o.reached,
      f.index )
  in
  List.iter
    (fun n ->
      same_z ~msg:(Printf.sprintf "e at %d" n) (F.e.F.approx_fn n) (O.e.O.approx_fn n);
      let agree, index = state () in
      assert_bool (Printf.sprintf "e's state after %d (index %d)" n index) agree)
    [ -3; 0; 1; 2; 3; 2; 7; 8; 9; 40; 41; 39; 300; 310; 311; 1200; 1201; 1500 ]

(* The series themselves, near their stop thresholds: short rationals at
   every precision from -8 to 120, where the float estimate of a term comes
   close to 4^-n now and then (a term equal to the threshold, as 1/1! at 0
   in exp(-1) or 1/(2! 2) = 4^-1 in e, must not stop a strict test). *)
let small_rational =
  QCheck.(
    map
      (fun (num, den) -> q num den)
      (pair (int_range (-60) 60) (oneofl [ 1; 2; 3; 4; 7; 8; 16; 64; 100; 1024 ])))

let test_series =
  QCheck.Test.make ~count:120 ~name:"each series by splitting = term by term"
    (QCheck.pair small_rational (QCheck.int_range (-8) 120))
    (fun (r, n) ->
      let msg name = Printf.sprintf "%s %s at %d" name (Q.to_string r) n in
      let a = Q.abs r in
      (* Arguments where each series is defined and converges. *)
      let below_one = Q.div r (Q.add a (q 1 1)) in
      let unit = Q.div a (Q.add a (q 1 1)) in
      same_q ~msg:(msg "arctan") (F.arctan_series_q below_one n) (O.arctan_series_q below_one n);
      same_q ~msg:(msg "sin") (F.sin_series_q r n) (O.sin_series_q r n);
      if Q.sgn r <> 0 then same_q ~msg:(msg "ln") (F.ln_q a n) (O.ln_q a n);
      same_z ~msg:(msg "exp(-|.|)") (F.approx (F.exp_neg_q unit) n) (O.approx (O.exp_neg_q unit) n);
      true)

(* A split arctangent sum kept and extended (pi asked a few digits beyond
   its cache) is the sum split afresh, for requests that grow, repeat and
   shrink. *)
let test_extended_sums _ =
  List.iter
    (fun k ->
      let u = Z.one and v = Z.from_int k in
      ignore
        (List.fold_left
           (fun kept m ->
             let (t, d), kept = Series.arctan_extending u v m kept in
             let t', d' = Series.arctan u v m in
             same_q ~msg:(Printf.sprintf "arctan 1/%d at %d" k m) (Q.from_zs t d) (Q.from_zs t' d');
             kept)
           None [ 5; 40; 41; 48; 48; 300; 20; 301; 1000; 1003; 2; 1200 ]))
    [ 2; 5; 18; 57; 239 ]

let test_boundaries _ =
  List.iter
    (fun (name, fast, old) -> List.iter (fun n -> same_z ~msg:(Printf.sprintf "%s at %d" name n) (fast n) (old n)) (List.init 30 (fun i -> i - 6)))
    [ ("exp(-1)", (fun n -> F.approx (F.exp_neg_q Q.one) n), fun n -> O.approx (O.exp_neg_q Q.one) n);
      ("exp(-1/2)", (fun n -> F.approx (F.exp_neg_q (q 1 2)) n), fun n -> O.approx (O.exp_neg_q (q 1 2)) n);
      ("arctan 1/2", (fun n -> F.approx (F.arctan_reciprocal 2) n), fun n -> O.approx (O.arctan_reciprocal 2) n);
      ("arctan 1/4", (fun n -> (F.arctan_reciprocal 4).F.approx_fn n), fun n -> (O.arctan_reciprocal 4).O.approx_fn n);
      ("ln 4", (fun n -> F.ln4.F.approx_fn n), fun n -> O.ln4.O.approx_fn n) ]

(* A bounded digit search on a tiny real that is not zero: the probe at the
   limit is undone, and the search ends where the step-by-step one does,
   with the same cache. *)
let test_probe_undone _ =
  let tiny = Q.from_zs Z.one (Z.mul_2exp Z.one 50) in
  let f = F.of_q tiny and o = O.of_q tiny in
  assert_equal ~printer:string_of_int (O.msd_bounded 60 o) (F.msd_bounded 60 f);
  let show = function None -> "none" | Some (p, a) -> Printf.sprintf "(%d, %s)" p (Z.to_string a) in
  assert_equal ~printer:show (Atomic.get O.(o.cache)) (Atomic.get F.(f.cache))
    ~cmp:(fun a b -> match (a, b) with Some (p, a), Some (p', a') -> p = p' && Z.equal a a' | None, None -> true | _ -> false)

(* The brackets of the series on a long argument contain the term-by-term
   value and are far narrower than a unit, so that they settle it. *)
let test_brackets_tight _ =
  let r = Q.from_zs (F.approx (F.sqrt F.two) 120) (Z.mul_2exp Z.one 240) in
  let half = Q.div r (q 2 1) in
  let tiny = Q.from_zs Z.one (Z.mul_2exp Z.one 60) in
  List.iter
    (fun (name, bracket, exact) ->
      match bracket with
      | None -> assert_failure (name ^ ": no bracket")
      | Some (lo, hi) ->
          assert_bool (name ^ " contains") (Q.cmp lo exact <= 0 && Q.cmp exact hi <= 0);
          assert_bool (name ^ " is tight") (Q.cmp (Q.sub hi lo) (q 1 (1 lsl 40)) < 0))
    [ ("sin", Brackets.sin r 150, O.sin_series_q r 150);
      ("sin -", Brackets.sin (Q.neg r) 150, O.sin_series_q (Q.neg r) 150);
      ("arctan", Brackets.arctan (Q.neg half) 150, O.arctan_series_q (Q.neg half) 150);
      (* The logarithm's stop test is one digit beyond the scale. *)
      ("ln", Brackets.ln ~scale:150 r 151, O.ln_q r 150);
      ("ln of the inverse", Brackets.ln ~scale:150 (Q.inv r) 151, O.ln_q (Q.inv r) 150);
      ("exp", Brackets.exp_neg half 150, O.Exact.exp_neg half 150);
      (* The first term is the threshold itself: the strict test goes on. *)
      ("exp at its threshold", Brackets.exp_neg tiny 30, O.Exact.exp_neg tiny 30) ]

(* exp's shortcut test approximates x at k = approx (g, 0) + 1, g being
   log4 (7 / ln ((4^n + 1) / (4^n - 1))), that is n + 2; the fast path
   takes one digit more, where exp asks x when the test fails. *)
let test_shortcut_precision _ =
  List.iter
    (fun n ->
      let open Creal in
      let p = of_q (Q.from_z (Z.mul_2exp Z.one (2 * n))) in
      let d = p -! one in
      let l = ln ((p +! one) /! d) in
      let g = log (of_int 4) (of_int 7 /! l) in
      assert_equal ~msg:(string_of_int n) ~printer:string_of_int (n + 1) (Z.to_int (approx g 0)))
    (List.init 400 succ @ [ 1000; 2000 ])

let suite =
  "splitting"
  >::: [ "e's state" >:: test_e_state;
         "exp, ln, sin, cos, arctan of short rationals" >:: test_functions;
         "realprobe's fifteen values" >:: test_fifteen;
         "functions of irrationals, products with zero" >:: test_irrational;
         "a probe for a zero undone" >:: test_probe_undone;
         "brackets contain the series and are tight" >:: test_brackets_tight;
         QCheck_ounit.to_ounit2_test test_series;
         "series at their thresholds" >:: test_boundaries;
         "arctangent sums extended" >:: test_extended_sums;
         "the precision of exp's shortcut test" >:: test_shortcut_precision ]
