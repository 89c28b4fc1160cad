(* Creal through its interface: constants, the functions at the points where
   their formulas branch, text conversion, and the errors. *)

open OUnit2
open Creal
module Z = Numbra.Z
module Q = Numbra.Q

let z = Z.from_int
let q = Q.from_si
let assert_z ?msg expected actual = assert_equal ?msg ~cmp:Z.equal ~printer:Z.to_string expected actual
let assert_text ?msg expected actual = assert_equal ?msg ~printer:(fun s -> s) expected actual
let pow4 n = Z.mul_2exp Z.one (2 * n)
let precisions = List.init 31 Fun.id

(* |approx x n - v| <= 1 *)
let assert_near ?msg v x n =
  let a = approx x n in
  assert_bool
    (Printf.sprintf "%s: %s is not within 1 of %s" (Option.value msg ~default:"") (Z.to_string a) (Z.to_string v))
    (Z.compare_si (Z.abs (Z.sub a v)) 1 <= 0)

let test_constants _ =
  assert_z (z 3) (approx pi 0);
  assert_z (z 2) (approx e 0);
  assert_z Z.zero (approx e (-1));
  assert_text "3.14159265358979323846264338327950288419716939937510" (to_string pi 50);
  assert_text "2.71828182845904523536028747135266249775724709369995" (to_string e 50);
  assert_text "1.57079632679489661923132169163975144209858469968755" (to_string half_pi 50)

(* At the branches the formulas take; first requests on fresh reals. *)
let test_function_values _ =
  List.iter
    (fun (name, x, n, v) -> assert_z ~msg:name (z v) (approx x n))
    [ ("exp 0 at 3, the shortcut", exp zero, 3, 64);
      ("exp 5 at -2", exp (of_int 5), -2, 9);
      ("exp 5 at -3", exp (of_int 5), -3, 2);
      ("arctan 1 at 4, the double angle", arctan one, 4, 201);
      ("3/2 ^ 3 at 5", pow_int (of_q (q 3 2)) 3, 5, 3456) ];
  (* Within one unit of floor(x 4^n). *)
  List.iter
    (fun (name, x, n, v) -> assert_near ~msg:name (z v) x n)
    [ ("arctan -1 at 4", arctan (of_int (-1)), 4, -202);
      ("arctan 3 at 10", arctan (of_int 3), 10, 1309719);
      ("arctan -3 at 10", arctan (of_int (-3)), 10, -1309720);
      ("ln 2 at 10", ln two, 10, 726817);
      ("ln 1/10 at 10", ln (of_q (q 1 10)), 10, -2414436);
      ("log2 8 at 10", log two (of_int 8), 10, 3145728);
      ("2^(1/2) at 10", pow two (of_q (q 1 2)), 10, 1482910);
      ("e^-1 at 10", exp (neg one), 10, 385749);
      ("sinh 1 at 10", sinh one, 10, 1232287);
      ("cosh 1 at 10", cosh one, 10, 1618037);
      ("tanh 1 at 10", tanh one, 10, 798589);
      ("arcsinh 1 at 10", arcsinh one, 10, 924187);
      ("arccosh 2 at 10", arccosh two, 10, 1380930);
      ("arctanh 1/2 at 10", arctanh (of_q (q 1 2)), 10, 575989);
      ("3/2 ^ -2 at 5", pow_int (of_q (q 3 2)) (-2), 5, 455) ];
  (* Roots: exact ones, and zero, whose digits are never searched. *)
  List.iter
    (fun (name, x, n, v) -> assert_z ~msg:name v (approx x n))
    [ ("cbrt -8 at 7", cbrt (of_int (-8)), 7, Z.neg (Z.mul_2exp (pow4 7) 1));
      ("root 5 of 4^-10 at 3", root (of_q (Q.from_zs Z.one (pow4 10))) 5, 3, pow4 1);
      ("8^(-2/3) at 4", pow (of_int 8) (of_q (q (-2) 3)), 4, pow4 3);
      ("root 4 of 0 at 100", root zero 4, 100, Z.zero);
      ("root 3 of 1 - 1 at 50", cbrt (sub one (mul one one)), 50, Z.zero);
      ("root 1 of pi at 3", root pi 1, 3, approx pi 3) ]

let test_circular_special_points _ =
  List.iter
    (fun n ->
      let msg = string_of_int n in
      assert_z ~msg Z.zero (approx (sin zero) n);
      assert_z ~msg Z.zero (approx (cos half_pi) n);
      assert_z ~msg (pow4 n) (approx (sin half_pi) n);
      assert_z ~msg (pow4 n) (approx (cos zero) n);
      assert_near ~msg (pow4 n) (tan (div pi (of_int 4))) n)
    precisions;
  (* The near-3 pi/2 branch, and pi. *)
  let three_half_pi = mul (of_int 3) half_pi in
  List.iter (fun n -> assert_z (Z.neg (pow4 n)) (approx (sin three_half_pi) n)) [ 0; 7; 30 ];
  List.iter (fun n -> assert_z Z.zero (approx (sin pi) n)) [ 0; 7; 30 ]

let test_sin_negative_precision _ =
  List.iter
    (fun x -> List.iter (fun n -> assert_z Z.zero (approx (sin x) n)) [ -1; -3; -20 ])
    [ one; half_pi; of_int 100; of_q (q (-47) 10); neg half_pi ]

let test_inverse_circular _ =
  List.iter
    (fun (name, x, text) -> assert_text ~msg:name text (to_string x 10))
    [ ("arcsin -9/10", arcsin (of_q (q (-9) 10)), "-1.1197695149");
      ("arccos -9/10", arccos (of_q (q (-9) 10)), "2.6905658417");
      ("arcsin 9/10", arcsin (of_q (q 9 10)), "1.1197695149");
      ("arccos 9/10", arccos (of_q (q 9 10)), "0.4510268117");
      ("arcsin 1/2", arcsin (of_q (q 1 2)), "0.5235987755");
      ("arcsin 1", arcsin one, "1.5707963267");
      ("arccos -1", arccos (of_int (-1)), "3.1415926535");
      ("arctan 1e6", arctan (of_int 1_000_000), "1.5707953267") ]

let test_large_argument _ =
  let ten50 = pow_int (of_int 10) 50 in
  let text = to_string (sin ten50) 50 in
  assert_text "-0.7896724934" (String.sub text 0 13);
  assert_text "-0.61352860823366356226485295130376280010719043970531" (to_string (cos ten50) 50)

let test_logarithm_of_one _ =
  List.iter (fun n -> assert_z Z.zero (approx (ln one) n)) (-3 :: precisions)

(* Choices: arctan_reciprocal takes a negative k as arctan (1/k) (the
   denominator is not read as an unsigned word) and 1 and -1 without the
   slow series; exp of a real equal to zero answers instead of searching its
   digits forever. *)
let test_mended_cases _ =
  assert_text "-0.1973955598" (to_string (arctan_reciprocal (-5)) 10);
  assert_text "0.1973955598" (to_string (arctan_reciprocal 5) 10);
  assert_text "0.7853981633" (to_string (arctan_reciprocal 1) 10);
  assert_text "-0.7853981633" (to_string (arctan_reciprocal (-1)) 10);
  assert_raises Division_by_zero (fun () -> arctan_reciprocal 0);
  List.iter
    (fun n ->
      let floor4 = if n >= 0 then pow4 n else Z.zero in
      assert_z (floor4) (approx (exp zero) n);
      assert_z (floor4) (approx (exp (sub pi pi)) n);
      assert_z (floor4) (approx (cosh (sub e e)) n))
    [ 0; -1; -4; 1; 5; 20 ];
  (* The digit search of e^20 asks for precisions down to -15, where the
     shortcut of exp no longer sums a logarithm series of 4^15 terms. *)
  assert_near (z 485165195) (mul (exp (of_int 20)) one) 0

let test_comparison _ =
  List.iter
    (fun (name, a, b, r) -> assert_equal ~msg:name ~printer:string_of_int r (compare a b))
    [ ("1 < 2", one, two, -1);
      ("2 > 1", two, one, 1);
      ("pi < 355/113", pi, of_q (q 355 113), -1);
      ("e < pi", e, pi, -1);
      ("-pi < -e", neg pi, neg e, -1);
      ("1/3 > 1/3 - 4^-30", of_q (q 1 3), sub (of_q (q 1 3)) (of_q (Q.inv (Q.from_z (pow4 30)))), 1) ];
  let close = add (of_q (q 1 3)) (of_q (Q.inv (Q.from_z (pow4 20)))) in
  List.iter
    (fun (k, r) -> assert_equal ~msg:(string_of_int k) ~printer:string_of_int r (compare_within k (of_q (q 1 3)) close))
    [ (10, 0); (16, 0); (30, -1); (-10, 0) ];
  assert_equal 0 (compare_within 10 pi pi);
  assert_equal 1 (compare_within (-10) (of_int 1000) zero)

let test_conversions _ =
  assert_equal ~printer:string_of_float 0.25 (to_float (of_q (q 1 4)) 10);
  assert_bool "to_float 1/3" (Float.abs (to_float (of_q (q 1 3)) 30 -. (1. /. 3.)) < 1e-17);
  assert_equal ~printer:Q.to_string (q 1 4) (to_q (of_q (q 1 4)) 10);
  assert_equal ~printer:Q.to_string (q 5 16) (to_q (of_q (q 1 3)) 2);
  assert_z (z 409) (approx (of_float 0.1) 6);
  assert_z (z (-5)) (approx (of_z (z (-5))) 0);
  assert_raises (Invalid_argument "Numbra.Q.from_float: not a finite float") (fun () -> of_float Float.nan);
  assert_raises (Invalid_argument "Numbra.Q.from_float: not a finite float") (fun () -> of_float Float.infinity)

let test_operators _ =
  let x = of_q (q 7 3) and y = of_q (q (-2) 5) in
  List.iter
    (fun (name, a, b) -> List.iter (fun n -> assert_z ~msg:name (approx a n) (approx b n)) [ 0; 10; 40 ])
    [ ("+!", x +! y, add x y); ("-!", x -! y, sub x y); ("*!", x *! y, mul x y); ("/!", x /! y, div x y) ]

let test_to_string _ =
  List.iter
    (fun (x, d, text) -> assert_text text (to_string x d))
    [ (pi, 0, "3.");
      (neg pi, 3, "-3.141");
      (of_q (q 1 3), 5, "0.33333");
      (of_q (q (-1) 3), 5, "-0.33333");
      (of_q (q 15 1000), 2, "0.01");
      (of_q (q 5 1000), 2, "0.00");
      (of_q (q (-1) 1000), 2, "-0.00");
      (of_int 12345, 3, "12345.000");
      (of_int (-7), 0, "-7.");
      (zero, 4, "0.0000");
      (of_q (q 1 8), 3, "0.125");
      (of_q (q 999 1000), 1, "0.9") ]

let test_grouped _ =
  let seventh = of_q (q 1 7) in
  assert_text "0.14285 71428" (to_grouped_string seventh 10);
  assert_text "0.14285 71428 57" (to_grouped_string seventh 12);
  assert_text "0." (to_grouped_string seventh 0);
  let digits = String.concat "" (List.init 17 (fun _ -> "142857")) in
  let chunk i = String.sub digits (5 * i) 5 in
  let line first count = String.concat " " (List.init count (fun i -> chunk (first + i))) in
  assert_text ("0.\n" ^ line 0 13 ^ "\n" ^ line 13 7) (to_grouped_string seventh 100);
  assert_text "3.14159 26535 89793 23846 26433 83279 50288 41971 69399 37510" (to_grouped_string pi 50);
  (* 1 + 74 digits stay on the point's line; 1 + 75 do not. *)
  assert_bool "74 digits" (String.sub (to_grouped_string seventh 74) 0 3 = "0.1");
  assert_bool "75 digits" (String.sub (to_grouped_string seventh 75) 0 3 = "0.\n");
  assert_text "-0.14285" (to_grouped_string (neg seventh) 5)

let test_to_string_errors _ =
  (* The digit count is checked before the real is approximated. *)
  let failing = sqrt (of_int (-1)) in
  assert_raises (Invalid_argument "Creal.to_string") (fun () -> to_string failing (-1));
  assert_raises (Invalid_argument "Creal.to_string") (fun () -> to_grouped_string failing (-5));
  assert_raises (Invalid_argument "Creal.sqrt") (fun () -> to_string failing 3)

let test_of_string _ =
  List.iter
    (fun (text, base, expected) ->
      let x = of_string text base in
      List.iter (fun n -> assert_z ~msg:text (approx (of_q expected) n) (approx x n)) [ -2; 0; 5; 30 ])
    [ ("3.14", 10, q 314 100);
      ("12", 10, q 12 1);
      (".5", 10, q 5 10);
      ("5.", 10, q 5 1);
      ("a.8", 16, q 168 16);
      ("-2.5", 10, q (-25) 10);
      ("-.25", 10, q (-1) 4);
      ("101.01", 2, q 21 4);
      ("0x1f", 0, q 31 1);
      (* blanks are skipped, as the integer reader skips them *)
      ("1.5 ", 10, q 3 2);
      ("1.5\n", 10, q 3 2);
      ("1. 5", 10, q 3 2);
      ("2.25\t", 10, q 9 4);
      (" -1 .2 5 ", 10, q (-5) 4);
      ("7.", 0, q 7 1);
      ("zz", 36, q 1295 1) ];
  List.iter
    (fun (text, base) ->
      assert_raises ~msg:(Printf.sprintf "%S in base %d" text base) (Invalid_argument "Creal.of_string") (fun () ->
          of_string text base))
    [ ("abc", 10); ("1.2.3", 10); (".", 10); ("", 10); ("12", 1); ("12", 63); ("12", -10); ("1.5", 0);
      ("0x1.8", 0); ("9.1", 8) ]

let test_domain_errors _ =
  (* Building checks nothing; approximating raises. *)
  let ln_negative = ln (of_int (-2)) in
  assert_raises (Invalid_argument "Creal.ln") (fun () -> approx ln_negative 5);
  assert_raises (Invalid_argument "Creal.ln") (fun () -> approx (ln (neg pi)) 0);
  assert_raises (Invalid_argument "Creal.ln") (fun () -> approx (pow (of_int (-8)) (of_q (q 1 3))) 3);
  assert_raises (Invalid_argument "Creal.ln") (fun () -> approx (arctanh (of_int 3)) 3);
  assert_raises (Invalid_argument "Creal.root") (fun () -> root two 0);
  assert_raises (Invalid_argument "Creal.root") (fun () -> root two min_int);
  assert_raises (Invalid_argument "Creal.root") (fun () -> approx (root (of_q (q (-1) 1000)) 4) 10);
  assert_raises (Invalid_argument "Creal.ln") (fun () -> approx (pow (of_q (q (-1) 1000)) (of_q (q (-2) 3))) 10);
  let root = sqrt (of_int (-4)) in
  assert_raises (Invalid_argument "Creal.sqrt") (fun () -> approx root 0);
  (* arcsin and arccos approximate their formula's argument at once. *)
  assert_raises (Invalid_argument "Creal.sqrt") (fun () -> arcsin two);
  assert_raises (Invalid_argument "Creal.sqrt") (fun () -> arccos (of_int (-3)));
  assert_raises (Invalid_argument "Creal.sqrt") (fun () -> approx (arccosh (of_q (q 1 2))) 3)

(* Precisions out of range raise before anything is computed, leaving the
   caches as they were; very low ones give 0 or -1. *)
let test_precision_range _ =
  let huge = [ max_int; 1 lsl 40; (1 lsl 32) + 1 ] in
  let two' = one +! one in
  List.iter (fun n -> assert_raises ~msg:(string_of_int n) Out_of_memory (fun () -> approx two' n)) huge;
  assert_z (z 2) (approx two' 0);
  List.iter (fun n -> assert_raises Out_of_memory (fun () -> approx pi n)) huge;
  assert_z (z 3) (approx pi 0);
  (* 0 for a positive real, 0 or -1 for a negative one *)
  List.iter
    (fun (x, negative) ->
      List.iter
        (fun n ->
          let a = approx x n in
          assert_bool (Printf.sprintf "%d: %s" n (Z.to_string a))
            (Z.sgn a = 0 || (negative && Z.equal a (z (-1)))))
        [ min_int; min_int + 1; -(1 lsl 40); -70000 ])
    [ (of_int 5, false); (of_int (-5), true); (pi, false); (exp (neg pi), false); (sqrt (of_int 7), false);
      (neg e, true) ];
  (* 10^40000 = 2.18 4^66438: its approximations below -65536 are shifted
     from the one there *)
  let big = pow_int (of_int 10) 40000 in
  List.iter (fun (n, v) -> assert_z ~msg:(string_of_int n) (z v) (approx big n)) [ (-66438, 2); (-66437, 8); (-66439, 0) ];
  (* An approximation, a digit count or a comparison out of range. *)
  assert_raises Out_of_memory (fun () -> to_string pi max_int);
  assert_raises Out_of_memory (fun () -> to_grouped_string pi (max_int / 2));
  assert_raises Out_of_memory (fun () -> compare_within max_int one two);
  assert_raises Out_of_memory (fun () -> to_q (of_int (-2)) min_int);
  assert_equal ~printer:Q.to_string Q.zero (to_q (of_int 2) min_int);
  assert_raises Out_of_memory (fun () -> approx (exp (pow_int (of_int 10) 30)) 0);
  (* Each square root asks its argument twice the precision: 20 of them at
     10 digits need 4^20 times more, still computed; 60 would need more than
     can be stored. *)
  let rec nest k x = if k = 0 then x else nest (k - 1) (sqrt x) in
  assert_text "1.0000006610" (to_string (nest 20 two) 10);
  assert_raises Out_of_memory (fun () -> to_string (nest 60 two) 10);
  assert_raises Out_of_memory (fun () -> to_string (nest 30 two) 10)

let suite =
  "cases"
  >::: [ "pi, e and half_pi" >:: test_constants;
         "function values at their branches" >:: test_function_values;
         "sin, cos and tan at multiples of pi/2" >:: test_circular_special_points;
         "sin at negative precisions" >:: test_sin_negative_precision;
         "arcsin, arccos and arctan" >:: test_inverse_circular;
         "sin and cos of 10^50" >:: test_large_argument;
         "ln 1" >:: test_logarithm_of_one;
         "mended cases" >:: test_mended_cases;
         "compare and compare_within" >:: test_comparison;
         "numeric conversions" >:: test_conversions;
         "infix operators" >:: test_operators;
         "to_string" >:: test_to_string;
         "to_grouped_string" >:: test_grouped;
         "to_string errors" >:: test_to_string_errors;
         "of_string" >:: test_of_string;
         "precisions out of range" >:: test_precision_range;
         "domain errors" >:: test_domain_errors ]
