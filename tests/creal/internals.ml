(* The internals of Creal, on instances of the module compiled without its
   interface: caches, the digit searches, the precisions that operations ask
   of their operands, the start-up state, exp's first test, and the series
   on bounds against the same series on exact rationals. *)

open OUnit2
module Z = Numbra.Z
module Q = Numbra.Q
open Instances
module C = Creal_fast

let z = Z.from_int
let q = Q.from_si
let assert_z ?msg expected actual = assert_equal ?msg ~cmp:Z.equal ~printer:Z.to_string expected actual
let assert_int ?msg expected actual = assert_equal ?msg ~printer:string_of_int expected actual

let cache_printer = function
  | None -> "no cache"
  | Some (p, a) -> Printf.sprintf "(%d, %s)" p (Z.to_string a)

let assert_cache expected (x : C.t) =
  let same a b =
    match (a, b) with
    | None, None -> true
    | Some (p, a), Some (p', a') -> p = p' && Z.equal a a'
    | _ -> false
  in
  assert_equal ~cmp:same ~printer:cache_printer expected (Atomic.get x.C.cache)

(* The same real with an approximation function that must not be called. *)
let forbidden (x : C.t) = { x with C.approx_fn = (fun n -> assert_failure (Printf.sprintf "function called at %d" n)) }

(* A real equal to x that records the precisions its function is asked. *)
let recording x =
  let asked = ref [] in
  let r =
    C.make (fun n ->
        asked := n :: !asked;
        C.approx x n)
  in
  (r, fun () -> List.rev !asked)

let ints l = "[" ^ String.concat "; " (List.map string_of_int l) ^ "]"

let test_integer_cache _ =
  let five = forbidden (C.of_int 5) in
  List.iter (fun (n, v) -> assert_z ~msg:(string_of_int n) (z v) (C.approx five n)) [ (0, 5); (-1, 1); (-2, 0) ];
  assert_z (z (-2)) (C.approx (forbidden (C.of_int (-5))) (-1));
  assert_cache (Some (0, z 5)) five

let test_coarser_and_finer _ =
  let x, asked = recording (C.of_q (q 1 3)) in
  assert_z (z 349525) (C.approx x 10);
  assert_z (z 21) (C.approx x 3);
  assert_cache (Some (10, z 349525)) x;
  assert_equal ~printer:ints [ 10 ] (asked ());
  assert_z (z 5592405) (C.approx x 12);
  assert_cache (Some (12, z 5592405)) x;
  assert_equal ~printer:ints [ 10; 12 ] (asked ())

let test_thirds _ =
  assert_z (z 1) (C.approx (C.of_q (q 1 3)) 1);
  assert_z (z (-2)) (C.approx (C.of_q (q (-1) 3)) 1)

let test_neg_abs_caches _ =
  let x = C.of_int 100 in
  assert_int (-2) (C.msd x);
  let n = C.neg x in
  assert_equal (Some (-2)) (Atomic.get n.C.msd_cache);
  assert_cache (Some (0, z (-100))) n;
  let a = C.abs x in
  assert_cache None a;
  assert_equal None (Atomic.get a.C.msd_cache)

let test_msd _ =
  (* 100 / 4^3 floors to 1, but -100 / 4^3 to -2, so -100 reaches one digit
     further down. *)
  List.iter
    (fun (x, m) -> assert_int m (C.msd x))
    [ (C.of_int 100, -2); (C.of_int (-100), -3); (C.of_q (q 1 100), 4); (C.of_int 1, 1); (C.of_int 2, 0) ];
  assert_int 3 (C.msd_bounded 3 (C.of_q (q 1 100)));
  assert_int 4 (C.msd_bounded 10 (C.of_q (q 1 100)));
  assert_int 1 (C.msd_bounded (-7) (C.of_q (q 1 100)))

(* The digit searches bisect over cached precisions; a step-by-step scan, as
   the search is defined, must give the same answer and leave the same
   cache, whatever the cache and the approximation function. *)
let step_by_step limit (x : C.t) =
  let above n = Z.compare_si (Z.abs (C.approx x n)) 1 > 0 in
  if above 0 then
    let rec down n = if above n then down (n - 1) else n + 1 in
    down (-1)
  else
    let rec up n =
      match limit with Some l when n >= l -> n | _ -> if above n then n else up (n + 1)
    in
    up 1

let search_case =
  QCheck.(
    quad (int_range 1 1_000_000) (pair (int_range (-3) 60) (int_range (-30) 40))
      (option (int_range (-30) 40))
      (pair (option (int_range (-10) 70)) bool))

let test_search_by_bisection =
  QCheck.Test.make ~count:500 ~name:"msd search by bisection = step by step" search_case
    (fun (mantissa, (exponent, shift), limit, (cached, negative)) ->
      (* Approximations near m * 7^e / 4^shift, off by a little that depends
         on the precision, as fresh approximations of a real can be. *)
      let base = Z.mul (z (if negative then -mantissa else mantissa)) (Z.pow_ui (z 7) (max 0 exponent)) in
      let fn n = Z.add (Rationals.scale4 base (shift - n)) (z ((n land 3) - 1)) in
      let build () =
        let x = C.make fn in
        (match cached with Some p -> Atomic.set x.C.cache (Some (p, fn p)) | None -> ());
        x
      in
      let fast = build () and slow = build () in
      let searched = match limit with Some l -> C.msd_bounded l fast | None -> C.msd fast in
      searched = step_by_step limit slow
      && (match (Atomic.get fast.C.cache, Atomic.get slow.C.cache) with
         | Some (p, a), Some (p', a') -> p = p' && Z.equal a a'
         | None, None -> true
         | _ -> false))

(* Values that only the exact formulas give: other roundings would be
   within one unit as well. *)
let test_formula_values _ =
  (* floor((1 + 1 + 2) / 4) *)
  assert_z Z.one (C.approx (C.add (C.of_q (q 3 8)) (C.of_q (q 3 8))) 0);
  (* 4^5 / 192 = 5.33 rounded, 192 being 3 at precision 3 *)
  assert_z (z 5) (C.approx (C.inv (C.of_int 3)) 2);
  assert_z Z.zero (C.approx (C.inv (C.of_int 3)) 0);
  (* floor(sqrt(4^6 * 2)) *)
  assert_z (z 90) (C.approx (C.sqrt C.two) 3)

let test_mul_negative_precision _ =
  (* At -5, h = (-5 + 2) / 2 = -1: both factors at -1 and s = 3, so
     floor(2/64 + 1/2) = 0 (h = -2 would give s = 1 and 1). *)
  assert_z Z.zero (C.approx (C.mul (C.of_q (q (-1) 2)) (C.of_q (q (-1) 2))) (-5))

let test_compare_precisions _ =
  let x, asked = recording (C.of_q (q 1 3)) in
  assert_int 0 (C.compare_within 10 x x);
  assert_equal ~printer:ints (List.init 14 Fun.id) (asked ());
  let x, asked = recording (C.of_q (q 1 3)) in
  assert_int 0 (C.compare_within (-5) x x);
  assert_equal ~printer:ints [ 0 ] (asked ());
  let one, asked_one = recording (C.of_int 1) and two, asked_two = recording (C.of_int 2) in
  assert_int (-1) (C.compare one two);
  assert_equal ~printer:ints [ 0; 1 ] (asked_one ());
  assert_equal ~printer:ints [ 0; 1 ] (asked_two ())

(* A root asks its radicand a few digits beyond the result's precision, not
   a multiple of it: 60 nested roots (each of 2 plus the next) ask the
   innermost real at most 4 digits more per level (7 for a negative
   exponent, through an inverse); tanh of tanh ... at most 9.  Also at a negative precision (where a root still asks its
   radicand at 2 or more, for the relative error), and where the radicand
   is tiny. *)
let test_nested_demand _ =
  let highest x =
    let top = ref min_int in
    (C.make (fun n -> top := max !top n; C.approx x n), top)
  in
  let third = C.of_q (q 1 3) in
  List.iter
    (fun (name, f, per_level) ->
      List.iter
        (fun (depth, n) ->
          let leaf, top = highest third in
          let rec nest k x = if k = 0 then x else nest (k - 1) (f x) in
          ignore (C.approx (nest depth leaf) n);
          assert_bool (Printf.sprintf "%s, %d deep, at %d: asked %d" name depth n !top) (!top <= max n 2 + (per_level * depth)))
        [ (1, 1665); (60, 1665); (60, -30); (20, 3) ])
    [ ("cbrt", (fun x -> C.cbrt (C.add C.two x)), 4);
      ("root 5", (fun x -> C.root (C.add C.two x) 5), 4);
      ("x^(-3/2)", (fun x -> C.pow (C.add C.two x) (C.of_q (q (-3) 2))), 7);
      ("tanh", C.tanh, 9) ];
  (* A tiny radicand: found below 4^-(3n + 2), the cube root at n is 0 *)
  let leaf, top = highest (C.of_q (Q.from_zs Z.one (Z.mul_2exp Z.one 10000))) in
  assert_z Z.zero (C.approx (C.cbrt leaf) 100);
  assert_bool (Printf.sprintf "asked %d" !top) (!top <= 302)

let test_pow_int_shapes _ =
  let x = C.of_q (q 3 2) in
  assert_bool "x^0 is one itself" (C.pow_int x 0 == C.one);
  let same_approx a b =
    List.iter (fun n -> assert_z ~msg:(string_of_int n) (C.approx a n) (C.approx b n)) [ -2; 0; 3; 10; 30 ]
  in
  same_approx (C.inv (C.pow_int x 3)) (C.pow_int x (-3));
  same_approx (C.mul (C.pow_int (C.mul x x) 2) x) (C.pow_int x 5);
  (* -min_int is min_int: building must still end. *)
  ignore (C.pow_int x min_int)

let test_sqrt_raises_on_approximation _ =
  let r = C.sqrt (C.of_int (-4)) in
  List.iter
    (fun n -> assert_raises (Invalid_argument "Creal.sqrt") (fun () -> C.approx r n))
    [ 0; 5; -3; 40 ];
  assert_cache None r

(* A square root settled from a coarser approximation of its radicand is
   the one the full request gives, isqrt (approx x (2n)): against a twin of
   the radicand asked 2n, for rationals, tiny ones, dyadic squares and
   others just off them, and irrational ones. *)
let sqrt_case =
  QCheck.(
    triple (pair (int_range 1 1_000_000) (int_range 1 1_000_000)) (pair (int_range 0 5) (int_range (-3) 3))
      (int_range (-10) 400))

let test_sqrt_is_the_full_request =
  QCheck.Test.make ~count:300 ~name:"sqrt = isqrt of the radicand at twice the precision" sqrt_case
    (fun ((a, b), (shape, offset), n) ->
      let r = q a b in
      let radicand () =
        match shape with
        | 0 -> C.of_q r
        | 1 -> C.of_q (Q.div r (Q.from_z (Z.mul_2exp Z.one 90)))
        | 2 ->
            let d = Q.from_zs (z a) (Z.mul_2exp Z.one (b mod 50)) in
            C.of_q (Q.add (Q.mul d d) (Q.from_zs (z offset) (Z.mul_2exp Z.one 300)))
        | 3 -> C.mul C.pi (C.of_q r)
        | 4 -> C.mul (C.sqrt (C.of_q r)) (C.sqrt (C.of_q r))
        | _ -> C.exp (C.of_q (Q.div r (Q.from_si 1_000_000 1)))
      in
      Z.equal (C.approx (C.sqrt (radicand ())) n) (Z.sqrt (C.approx (radicand ()) (2 * n))))

(* A precision out of range raises before any cache changes, at the real
   asked or at the operand whose precision grew out of range. *)
let test_caches_kept_on_raise _ =
  let x = C.add C.one C.one in
  assert_z (z 2) (C.approx x 0);
  assert_raises Out_of_memory (fun () -> C.approx x max_int);
  assert_cache (Some (0, z 2)) x;
  let rec chain k acc = if k = 0 then acc else chain (k - 1) (C.sqrt (List.hd acc) :: acc) in
  let reals = chain 30 [ C.of_q (q 2 1) ] in
  (* Each square root asks its argument some digits more than it is asked:
     the second level is already out of range. *)
  assert_raises Out_of_memory (fun () -> C.approx (List.hd reals) (Rationals.max_precision - 2));
  List.iter (fun r -> assert_cache None r) reals

(* The start-up state, on an instance of its own. *)
let test_start_up_state _ =
  let module F = Creal_unsealed.Make () in
  let st () = Atomic.get F.e_state in
  assert_int 1 (st ()).Elementary.index;
  assert_int (-1) (st ()).Elementary.reached;
  assert_z (z 3) (F.approx F.pi 0);
  (* floor(2 / 4 + 1/4), from the initial sum *)
  assert_z Z.zero (F.approx F.e (-1));
  assert_int 1 (st ()).Elementary.index;
  assert_int (-1) (st ()).Elementary.reached;
  (* floor(5/2 + 1/4): the sum to 1/2! is good for precision 0 *)
  assert_z (z 2) (F.approx F.e 0);
  assert_int 2 (st ()).Elementary.index;
  assert_int 0 (st ()).Elementary.reached;
  (* 1024 e = 2783.5... *)
  assert_z (z 2783) (F.approx F.e 5);
  assert_int 5 (st ()).Elementary.reached;
  let index = (st ()).Elementary.index in
  assert_bool "the series moved on" (index > 1);
  (* A request below the precision reached reuses the stored sum: 64 e is
     173.97..., and floor(64 sum + 1/4) is 174. *)
  assert_z (z 174) (F.e.F.approx_fn 3);
  assert_int index (st ()).Elementary.index;
  assert_int 5 (st ()).Elementary.reached;
  ignore (F.approx F.e 40);
  assert_int 40 (st ()).Elementary.reached;
  assert_bool "and only forward" ((st ()).Elementary.index > index)

(* exp tests first whether approx x 0 <= approx (-n ln 4) 0 - 3.  Its
   shortcut test for n <= -7 was once that same test again, on a new
   product: it could only hold where the first failed if ln 4 answered the
   product with a higher integer the second time, from a cache grown
   meanwhile.  The product asks ln 4 at p = 3 + floor(log4 (-n / 2)), 3 to
   10 for n >= -65536, and no answer of ln 4 at such a p shifted from a
   finer precision is higher than one from a coarser. *)
let test_exp_bound_never_rises _ =
  let rec log4 k = if k < 4 then 0 else 1 + log4 (k / 4) in
  List.iter
    (fun k ->
      let module F = Creal_unsealed.Make () in
      ignore (F.approx (F.mul (F.of_int k) F.ln4) 0);
      match Atomic.get F.ln4.F.cache with
      | Some (p, _) -> assert_int ~msg:(string_of_int k) (3 + log4 (k / 2)) p
      | None -> assert_failure "ln 4 not asked")
    (7 :: 65536 :: List.concat_map (fun j -> [ (2 lsl (2 * j)) - 1; 2 lsl (2 * j) ]) [ 1; 2; 3; 4; 5; 6; 7 ]);
  let last = 80 in
  let a = Array.init (last + 1) C.ln4.C.approx_fn in
  let shifted v p p0 = Z.fdiv_q_2exp v (2 * (p - p0)) in
  for p0 = 3 to 10 do
    for p = p0 to last do
      for p' = p + 1 to last do
        let msg = Printf.sprintf "ln 4 at %d, from %d and %d" p0 p p' in
        assert_bool msg (Z.compare (shifted a.(p') p' p0) (shifted a.(p) p p0) <= 0)
      done
    done;
    (* From beyond [last] too: a.(last) -+ 2 shifted having one floor, ln 4
       4^p0 is more than 4^(p0 - last) from an integer, and every finer
       answer shifts to the floor that a.(last) gives. *)
    let ends = List.map (fun d -> shifted (Z.add a.(last) (z d)) last p0) [ -2; 2 ] in
    assert_bool (Printf.sprintf "ln 4 at %d, from beyond" p0) (Z.equal (List.hd ends) (List.nth ends 1))
  done

(* The same expressions, built and approximated alike in two instances: one
   whose series run on bounds, one on exact rationals.  Their answers must be
   equal, not only close. *)
module type REALS = sig
  type t

  val of_q : Q.t -> t
  val approx : t -> int -> Z.t
  val one : t
  val add : t -> t -> t
  val abs : t -> t
  val sqrt : t -> t
  val ln : t -> t
  val exp : t -> t
  val sin : t -> t
  val cos : t -> t
  val arctan : t -> t
  val arcsin : t -> t
  val inv : t -> t
end

module Expressions (R : REALS) = struct
  let positive x = R.add (R.abs x) R.one

  let all x =
    [ R.sin x; R.cos x; R.arctan x; R.arctan (R.inv (positive x)); R.ln (positive x); R.exp x;
      R.arcsin (R.inv (R.add (positive x) R.one)); R.sin (R.exp x); R.ln (R.add R.one (R.sqrt (positive x))) ]
end

module Fast = Expressions (Creal_fast)
module Exact = Expressions (Creal_exact)

(* The fast instance gives its formulas' integers here, the same as the
   exact one: not the other integers within one unit that [other_answers]
   allows (a shared operand asked higher first, the square root on a
   perfect square, MPFR's pi), which the bound tests check against MPFR. *)
let () =
  Creal_exact.series_on_bounds := false;
  Creal_exact.fast_paths := false;
  Creal_fast.other_answers := false

(* Rationals up to 8 in magnitude, with numerators and denominators of
   several digits. *)
let small_rational = QCheck.(pair (int_range (-40_000) 40_000) (int_range 5_000 40_000))

let test_bounds_agree_with_exact =
  QCheck.Test.make ~count:40 ~name:"series on bounds = series on exact rationals" small_rational
    (fun (num, den) ->
      let r = q num den in
      let fast = Fast.all (Creal_fast.of_q r) and exact = Exact.all (Creal_exact.of_q r) in
      List.for_all2
        (fun f e ->
          List.for_all
            (fun n -> Z.equal (Creal_fast.approx f n) (Creal_exact.approx e n))
            [ 0; -2; 6; 25; 45; 3; -1 ])
        fast exact)

(* The bounds of a series are tight: they settle the integer part of the
   scaled value, so the exact series is seldom needed. *)
let test_bounds_tight _ =
  let width (lo, hi) = Q.sub hi lo in
  let tiny = Q.from_si 1 (1 lsl 40) in
  List.iter
    (fun (name, (lo, hi), exact) ->
      assert_bool (name ^ " contains") (Q.cmp lo exact <= 0 && Q.cmp exact hi <= 0);
      assert_bool (name ^ " is tight") (Q.cmp (width (lo, hi)) tiny < 0))
    [ ("ln 7/3", C.ln_q_bounds (q 7 3) 120, C.ln_q (q 7 3) 120);
      ("ln 1/5", C.ln_q_bounds (q 1 5) 90, C.ln_q (q 1 5) 90);
      ("sin 6", C.On_bounds.sin (q 6 1) 100, C.sin_series_q (q 6 1) 100);
      ("sin -5/7", C.On_bounds.sin (q (-5) 7) 100, C.sin_series_q (q (-5) 7) 100);
      ("arctan -9/10", C.On_bounds.arctan (q (-9) 10) 60, C.arctan_series_q (q (-9) 10) 60);
      ( "exp -2/3",
        C.On_bounds.exp_neg (q 2 3) 80,
        C.Exact.exp_neg (q 2 3) 80 ) ]

(* The interval operations contain every exact result of their ends. *)
let interval = QCheck.(pair (int_range (-200) 200) (int_range 0 50))

let test_interval_operations =
  QCheck.Test.make ~count:500 ~name:"interval operations contain the exact results"
    QCheck.(quad interval (pair (int_range 0 200) (int_range 0 3)) (int_range 0 6) (pair (int_range 0 9) (int_range 1 9)))
    (fun ((lo, width), (clo, cwidth), bits, (p, d)) ->
      let a = { Bounds.lo = z lo; hi = z (lo + width) } and c = { Bounds.lo = z clo; hi = z (clo + cwidth) } in
      let value v = Q.from_zs v (Z.mul_2exp Z.one bits) in
      let inside r x = Q.cmp (value r.Bounds.lo) x <= 0 && Q.cmp x (value r.Bounds.hi) <= 0 in
      let ends i = [ value i.Bounds.lo; value i.Bounds.hi ] in
      let product = Bounds.mul_nonneg bits a c and scaled = Bounds.scale_int a p d in
      List.for_all (fun x -> List.for_all (fun y -> inside product (Q.mul x y)) (ends c)) (ends a)
      && List.for_all (fun x -> inside scaled (Q.mul x (q p d))) (ends a)
      && List.for_all (fun x -> List.for_all (fun y -> inside (Bounds.sub a c) (Q.sub x y)) (ends c)) (ends a)
      && List.for_all (fun x -> inside (Bounds.neg a) (Q.neg x)) (ends a)
      && inside (Bounds.of_q bits (q lo 7)) (q lo 7))

let test_bounds_undecided _ =
  let iv lo hi = { Bounds.lo = z lo; hi = z hi } in
  let limit = iv 10 10 in
  assert_bool "below" (Bounds.abs_below (iv (-9) 9) limit);
  assert_bool "not below" (not (Bounds.abs_below (iv (-20) (-10)) limit));
  assert_raises Bounds.Undecided (fun () -> Bounds.abs_below (iv 8 11) limit);
  assert_raises Bounds.Undecided (fun () -> Bounds.abs_below (iv (-11) 3) limit);
  assert_bool "below, signed" (Bounds.below (iv (-50) 9) limit);
  assert_raises Bounds.Undecided (fun () -> Bounds.below (iv 9 10) limit)

let suite =
  "internals"
  >::: [ "an integer answers 0 and below from its cache" >:: test_integer_cache;
         "coarser requests shift, finer ones recompute" >:: test_coarser_and_finer;
         "thirds at precision 1" >:: test_thirds;
         "caches of neg and abs" >:: test_neg_abs_caches;
         "msd and msd_bounded" >:: test_msd;
         QCheck_ounit.to_ounit2_test test_search_by_bisection;
         "values of the exact formulas" >:: test_formula_values;
         "mul at precision -5" >:: test_mul_negative_precision;
         "precisions tested by compare and compare_within" >:: test_compare_precisions;
         "pow_int shapes" >:: test_pow_int_shapes;
         "the demand of nested roots and tanh" >:: test_nested_demand;
         "sqrt raises when approximated" >:: test_sqrt_raises_on_approximation;
         QCheck_ounit.to_ounit2_test test_sqrt_is_the_full_request;
         "caches kept on a raise" >:: test_caches_kept_on_raise;
         "start-up state of pi and e" >:: test_start_up_state;
         "exp's first test, made again, would fail again" >:: test_exp_bound_never_rises;
         QCheck_ounit.to_ounit2_test test_bounds_agree_with_exact;
         "bounds are tight and contain the exact sum" >:: test_bounds_tight;
         QCheck_ounit.to_ounit2_test test_interval_operations;
         "bounds leave close calls undecided" >:: test_bounds_undecided ]
