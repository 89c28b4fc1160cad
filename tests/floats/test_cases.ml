(* Fixed cases: arithmetic, integer parts, comparison, text forms and the
   precision cell. *)

open OUnit2
open Support

let f = F.from_float
let i = F.from_int

let test_arithmetic _ =
  List.iter
    (fun (name, actual, expected) -> assert_float ~msg:name expected actual)
    [ ("add", F.add (i 45) (i (-51)), i (-6));
      ("sub", F.sub (i 45) (i (-51)), i 96);
      ("mul", F.mul (i 45) (i (-51)), i (-2295));
      ("div", F.div (i 3) (i 2), f 1.5);
      ("inv", F.inv (i (-4)), f (-0.25));
      ("add_ui", F.add_ui (i 45) 37, i 82);
      ("sub_ui", F.sub_ui (i 45) 37, i 8);
      ("mul_ui", F.mul_ui (i 45) 37, i 1665);
      ("div_ui", F.div_ui (i 3) 2, f 1.5);
      ("ui_sub", F.ui_sub 3 (f 1.5), f 1.5);
      ("ui_div", F.ui_div 3 (i 2), f 1.5);
      ("neg", F.neg (i 45), i (-45));
      ("abs", F.abs (i (-45)), i 45);
      (* A negative word operand is read as unsigned. *)
      ("add_ui -1", F.add_ui (i 1) (-1), F.from_z (Z.pow_ui (Z.from_int 2) 64));
      ("div_ui -1", F.div_ui (i 1) (-1), F.from_q (Q.from_zs Z.one (Z.pred (Z.pow_ui (Z.from_int 2) 64))));
      ("from_z", F.from_z (Z.from_string "-123456789012345678901234567890"), F.from_string "-123456789012345678901234567890");
      ("from_q", F.from_q (Q.from_si (-3) 8), f (-0.375));
      ("from_string 15e-1", F.from_string "15e-1", f 1.5);
      ("from_string base 16", F.from_string_base 16 "0.18@1", f 1.5);
      ("from_string base -16", F.from_string_base (-16) "ff@-1", f 15.9375);
      ("from_string blanks", F.from_string "  -1.5 ", f (-1.5));
      ("reldiff", F.reldiff (i 2) (i 1), f 0.5);
      ("reldiff 0 0", F.reldiff F.zero F.zero, F.zero);
      ("reldiff 0 1", F.reldiff F.zero (i 1), i 1) ]

let test_integer_parts _ =
  List.iter
    (fun (x, floor, ceil, trunc) ->
      let msg = string_of_float x in
      assert_float ~msg (f floor) (F.floor (f x));
      assert_float ~msg (f ceil) (F.ceil (f x));
      assert_float ~msg (f trunc) (F.trunc (f x)))
    [ (-1.5, -2., -1., -1.); (2.5, 2., 3., 2.); (7., 7., 7., 7.); (-0.25, -1., 0., 0.); (0., 0., 0., 0.) ];
  assert_float (i (-2295)) (F.floor (F.from_string "-2.2947E3"))

let test_comparison _ =
  let one_64 = F.from_int 1 in
  let one_256 = with_prec 256 (fun () -> F.from_int 1) in
  assert_equal 0 (F.cmp one_64 one_256);
  assert_equal 0 (compare one_64 one_256);
  assert_bool "=" (one_64 = one_256);
  assert_bool "cmp >" (F.cmp (F.from_string "478.99") (f 478.67) > 0);
  assert_equal (-1) (F.sgn (F.from_string "-478.99"));
  assert_equal 0 (F.sgn F.zero);
  assert_bool "cmp_si" (F.cmp_si (f 2.5) 3 < 0 && F.cmp_si (i (-7)) (-7) = 0);
  assert_bool "eq 6 bits" (F.eq (F.from_string "478.99") (f 478.99) 6);
  (* 1 and 1 + 2^-100 agree in 64 bits, not in 128. *)
  let near_one = with_prec 256 (fun () -> F.add (i 1) (F.from_q (Q.from_zs Z.one (Z.pow_ui (Z.from_int 2) 100)))) in
  assert_bool "eq 64" (F.eq one_256 near_one 64);
  assert_bool "not eq 128" (not (F.eq one_256 near_one 128));
  assert_bool "equal: 90 bits" (F.equal one_256 near_one);
  assert_bool "not equal" (not (F.equal (i 1) (f 1.5)))

(* Results are truncated toward zero, not rounded. *)
let test_truncation _ =
  List.iter
    (fun (name, x, exact) ->
      let error = Q.sub (to_q x) exact in
      assert_bool name (Q.sgn error = -Q.sgn exact))
    [ ("1/3", F.div (i 1) (i 3), Q.from_si 1 3);
      ("-2/3", F.div (i (-2)) (i 3), Q.neg (Q.from_si 2 3));
      ("from_q 2/3", F.from_q (Q.from_si 2 3), Q.from_si 2 3);
      ("from_q -1/3", F.from_q (Q.from_si (-1) 3), Q.from_si (-1) 3);
      ("ui_div 2/3", F.ui_div 2 (i 3), Q.from_si 2 3);
      ("from_string 0.1", F.from_string "0.1", Q.from_si 1 10);
      ("from_string -0.1", F.from_string "-0.1", Q.from_si (-1) 10) ]

let test_to_float _ =
  assert_equal 578.0 (F.to_float (i 578));
  assert_equal 1665.0 (F.to_float (F.mul_ui (i 45) 37));
  (* Truncated toward zero: 1/10 gives the double below it, where 0.1 is
     the one above; -1/10 the double above it. *)
  let tenth = F.from_q (Q.from_si 1 10) in
  assert_equal (Float.pred 0.1) (F.to_float tenth);
  assert_equal (Float.succ (-0.1)) (F.to_float (F.neg tenth));
  assert_equal infinity (F.to_float (F.from_string "1e400"));
  assert_equal 0. (F.to_float (F.from_string "1e-400"))

let test_text _ =
  List.iter
    (fun (base, digits, x, expected) -> assert_equal ~printer:Fun.id expected (F.to_string_base_digits base digits x))
    [ (10, 10, i 578, "5.78E2");
      (10, 10, i 1, "1E0");
      (10, 10, i (-1), "-1E0");
      (10, 10, F.zero, "0");
      (10, 10, F.create 500, "0");
      (10, 10, F.from_string "-2.2947E3", "-2.2947E3");
      (10, 10, f 0.125, "1.25E-1");
      (10, 3, F.from_q (Q.from_si 2 3), "6.67E-1");
      (10, 3, F.from_float 1.2349, "1.23E0");
      (10, 0, i 100, "1E2");
      (16, 0, f (1. /. 256.), "1@-2");
      (16, 0, i 255, "f.f@1");
      (-16, 0, i 255, "F.F@1");
      (2, 0, f 0.75, "1.1E-1");
      (36, 0, i 35, "z@0");
      (62, 0, i 61, "z@0") ];
  assert_equal 578.0 (float_of_string (F.to_string (i 578)));
  (* Read back through the base whose exponent is decimal: exactly in the
     bases that are powers of two, and for short expansions in the others. *)
  let read_back bases x =
    List.iter
      (fun base -> assert_float ~msg:(string_of_int base) x (F.from_string_base (-abs base) (F.to_string_base_digits base 0 x)))
      bases
  in
  List.iter (read_back [ 2; 4; 16; -16; 32 ]) [ f (-1.5); f 1e-30; F.from_string_base 16 "-0.5555555555555555555555555555555"; F.from_string_base 16 "1.8@1000000000" ];
  List.iter (read_back [ 10; 36; -36 ]) [ f (-1.5); i 1_000_000_007; f 0.0625 ]

(* Values far outside the double range keep their exponent. *)
let test_large_exponents _ =
  let x = F.from_string "1e5000000000000" in
  assert_equal ~printer:Fun.id "1E5000000000000" (F.to_string x);
  assert_equal ~printer:Fun.id "1E-5000000000000" (F.to_string (F.inv x));
  let x4 = F.mul (F.mul x x) (F.mul x x) in
  assert_equal ~printer:Fun.id "1E20000000000000" (F.to_string x4)

let test_random _ =
  let draw () =
    let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 32) in
    List.init 5 (fun _ -> F.urandomb state 100)
  in
  let a = draw () and b = draw () in
  List.iter2 (fun x y -> assert_float x y) a b;
  List.iter (fun x -> assert_bool "in [0, 1)" (F.sgn x >= 0 && F.cmp_si x 1 < 0)) a;
  assert_equal 128 (precision (List.hd a));
  for _ = 1 to 20 do
    let x = F.random2 200 (-3) 5 in
    assert_bool "negative" (F.sgn x <= 0);
    assert_equal 256 (precision x);
    assert_bool "exponent within 5 limbs" (F.cmp (F.abs x) (F.from_string_base 16 "1@50") < 0)
  done

let test_precision_cell _ =
  assert_equal 120 !F.default_prec;
  assert_equal 128 (precision F.zero);
  assert_equal 128 (precision (F.from_string "1.5"));
  assert_bool "create 100" (precision (F.create 100) >= 100);
  assert_equal 64 (precision (F.create 1));
  assert_equal 256 (precision (F.create 256));
  with_prec 256 (fun () ->
      assert_equal 256 (precision (F.add (i 1) (i 2)));
      assert_equal 256 (precision (F.floor (f 2.5)));
      assert_equal 256 (precision (F.from_q (Q.from_si 1 3)));
      (* Captured at start-up. *)
      assert_equal 128 (precision (F.from_string "1.5"));
      assert_equal 128 (precision (F.from_string_base 16 "1.8"));
      assert_equal 128 (precision F.zero);
      (* An explicit precision wins. *)
      assert_equal 192 (precision (F.create 150));
      assert_equal 64 (precision (F.urandomb Numbra.Random.default_state 10)));
  assert_equal 128 (precision (F.add (i 1) (i 2)));
  (* The result's precision, not the operands', decides. *)
  let precise = with_prec 1000 (fun () -> F.from_q (Q.from_si 1 3)) in
  assert_equal 128 (precision (F.add precise F.zero));
  assert_bool "abs truncates to the current precision" (F.cmp (F.abs precise) precise <> 0);
  with_prec 1000 (fun () -> assert_float precise (F.abs precise))

let suite =
  "cases"
  >::: [ "arithmetic" >:: test_arithmetic;
         "integer parts" >:: test_integer_parts;
         "comparison" >:: test_comparison;
         "truncation" >:: test_truncation;
         "to_float" >:: test_to_float;
         "text" >:: test_text;
         "large exponents" >:: test_large_exponents;
         "random" >:: test_random;
         "precision cell" >:: test_precision_cell ]
