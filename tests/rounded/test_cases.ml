(* Fixed cases: rounding modes, texts, integer roundings, special values and
   the precision cells. *)

open OUnit2
open Support

let modes = FR.[ Round_nearest; Round_zero; Round_up; Round_down ]

(* At precision 2, 1.25 lies between 1 and 1.5, the tie going to 1 (even). *)
let test_rounding_modes _ =
  List.iter
    (fun (x, expected) ->
      List.iter2
        (fun mode e -> assert_fr ~msg:(string_of_float x) (fr e) (X.from_float 2 mode x))
        modes expected)
    [ (1.25, [ 1.; 1.; 1.5; 1. ]); (-1.25, [ -1.; -1.; -1.; -1.5 ]) ];
  (* Every mode reaches MPFR: 1/3 in 10 bits, and its text in 5 digits. *)
  let third mode = X.div 10 mode (fr 1.) (fr 3.) in
  assert_equal ~printer:string_of_float 0.33349609375 (FR.to_float (third FR.Round_nearest));
  assert_equal ~printer:string_of_float 0.3330078125 (FR.to_float (third FR.Round_down));
  assert_equal ~printer:string_of_float 0.33349609375 (FR.to_float (third FR.Round_up));
  List.iter2
    (fun mode text -> assert_equal ~printer:Fun.id text (FR.to_string_base_digits mode 10 5 (fr (2. /. 3.))))
    modes [ "6.6667E-1"; "6.6666E-1"; "6.6667E-1"; "6.6666E-1" ];
  assert_equal ~printer:string_of_float 0.1 (FR.Explicit.to_float FR.Round_nearest (FR.from_string "0.1"));
  assert_bool "down" (FR.Explicit.to_float FR.Round_down (FR.from_string "0.1") < 0.1)

(* The texts of the functions at the default precision, 30 digits. *)
let test_function_texts _ =
  let text x = FR.to_string_base_digits FR.Round_nearest 10 30 x in
  List.iter
    (fun (expected, x) -> assert_equal ~printer:Fun.id expected (text x))
    FR.
      [ ("1.41120008059867222100744802808E-1", sin (from_int 3));
        ("1.76274717403908605046521864996E0", acosh (from_int 3));
        ("2.23606797749978969640917366873E0", sqrt (from_int 5));
        ("1.48413159102576603421115580041E2", exp (from_int 5));
        ("5.65685424949238019520675489684E0", exp2 (from_float 2.5)) ]

let test_text_forms _ =
  let open FR in
  List.iter
    (fun (expected, actual) -> assert_equal ~printer:Fun.id expected actual)
    [ ("8.576612100E1", to_string (pow_ui (from_float 2.1) 6));
      ("5.780000000E2", to_string (from_int 578));
      ("-2.294700000E3", to_string (from_string "-2.2947E3"));
      ("0.000000000E-1", to_string zero);
      ("-0.000000000E-1", to_string (neg zero));
      ("5E0", to_string_base_digits Round_nearest 10 1 (from_int 5));
      ("-5.E0", to_string_base_digits Round_nearest 10 1 (from_int (-5)));
      ("1.8@1", to_string_base_digits Round_nearest 16 2 (from_int 24));
      ("1.F@1", to_string_base_digits Round_nearest (-16) 2 (from_int 31));
      ("1.1000E4", to_string_base_digits Round_nearest 2 5 (from_int 24));
      ("@NaN@", to_string (create ()));
      ("@Inf@", to_string (inv zero));
      ("-@Inf@", to_string (inv (neg zero))) ];
  (* Each text reads back, in the base's absolute value. *)
  List.iter
    (fun (base, x) ->
      let text = to_string_base_digits Round_nearest base 0 x in
      assert_fr ~msg:text x (from_string_base (Stdlib.abs base) text))
    [ (10, from_int 578); (10, neg (inv (from_int 3))); (16, from_float 1e-300); (-36, from_float (-1e300));
      (62, exp (from_int 1)); (10, create ()); (10, inv zero); (2, neg (inv zero)) ];
  assert_equal 578.0 (float_of_string (to_string (from_int 578)))

let test_to_z _ =
  let open FR in
  List.iter
    (fun (x, f, c, t) ->
      let check name expected actual = assert_equal ~msg:name ~printer:Z.to_string (Z.from_int expected) actual in
      check "f" f (to_z_f (from_float x));
      check "c" c (to_z_c (from_float x));
      check "t" t (to_z_t (from_float x)))
    [ (-2.5, -3, -2, -2); (2.5, 2, 3, 2); (0.25, 0, 1, 0); (-0.25, -1, 0, 0); (7., 7, 7, 7); (-1e15, -1_000_000_000_000_000, -1_000_000_000_000_000, -1_000_000_000_000_000) ];
  assert_bool "zero itself" (to_z_f zero == Z.zero && to_z_c (neg zero) == Z.zero);
  assert_equal ~printer:Z.to_string (Z.pow_ui (Z.from_int 2) 1000) (to_z_t (X.mul_2ui 2 Round_nearest (from_int 1) 1000));
  assert_equal ~printer:(fun (z, e) -> Z.to_string z ^ " " ^ string_of_int e)
    (Z.mul_2exp (Z.from_int 3) 51, -51) (X.to_z_exp (fr 3.));
  assert_equal (Z.from_int 2, -1) (X.to_z_exp (fr ~prec:2 1.))

(* The primitives' own edge cases: special values instead of exceptions,
   unsigned operands, the roundings. *)
let test_primitives _ =
  let open FR in
  let n = Round_nearest in
  let nan = X.create 64 () in
  assert_bool "create is NaN" (is_nan nan);
  assert_equal 64 (precision nan);
  assert_equal "@Inf@" (to_string (div (from_int 1) zero));
  assert_bool "0/0" (is_nan (div zero zero));
  assert_bool "sqrt -1" (is_nan (sqrt (from_int (-1))));
  assert_bool "asin 2" (is_nan (asin (from_int 2)));
  (* -1 as an unsigned word is 2^64 - 1. *)
  let word_max = X.from_z 200 n (Z.from_string "18446744073709551615") in
  assert_fr (X.sub 200 n (fr 1.) word_max) (X.sub_ui 200 n (fr 1.) (-1));
  assert_fr word_max (X.add_ui 200 n (fr 0.) (-1));
  assert_fr (X.neg 200 n word_max) (X.mul_ui 200 n (fr (-1.)) (-1));
  assert_fr (fr 6.) (X.ui_sub 53 n 10 (fr 4.));
  assert_fr (fr 2.5) (X.ui_div 53 n 10 (fr 4.));
  assert_fr (fr 1024.) (X.ui_pow 53 n 2 (fr 10.));
  assert_fr (fr 12.) (X.mul_2ui 53 n (fr 3.) 2);
  assert_fr (fr 0.75) (X.div_2ui 53 n (fr 3.) 2);
  assert_fr (fr 8.) (X.pow 53 n (fr 2.) (fr 3.));
  assert_fr (fr 0.5) (reldiff (fr 2.) (fr 1.));
  assert_fr (fr 0.25) (inv (fr 4.));
  List.iter2 (fun f e -> assert_fr (fr e) (f (fr (-1.5)))) [ ceil; floor; trunc ] [ -1.; -2.; -1. ];
  assert_fr (fr 2.) (rint (fr 2.5));
  assert_fr (fr 4.) (rint (fr 3.5));
  assert_fr (fr 3.) (X.rint 53 Round_up (fr 2.5));
  (* The integer is chosen first, then fitted to the precision. *)
  assert_fr (fr 16.) (X.floor 2 (fr 17.9));
  assert_fr (fr 24.) (X.ceil 2 (fr 16.1));
  assert_fr (fr (-2295.)) (floor (from_string "-2.2947E3"));
  List.iter
    (fun (base, digits, x, expected) ->
      assert_equal ~printer:(fun (s, e) -> s ^ " " ^ string_of_int e) expected
        (X.to_string_exp_base_digits n base digits x))
    [ (10, 0, fr 1., ("10000000000000000", 1)); (10, 3, fr 1., ("100", 1)); (10, 3, fr (-1.5), ("-150", 1));
      (16, 0, fr (1. /. 256.), ("10000000000000", -1)); (10, 0, nan, ("@NaN@", 0)) ];
  List.iter
    (fun (base, text, expected) -> assert_fr ~msg:text (fr expected) (X.from_string 53 n base text))
    [ (10, "1.5", 1.5); (10, "15e-1", 1.5); (16, "0.18@1", 1.5); (16, "1p2", 4.); (0, "0x1p-2", 0.25);
      (0, "0b101", 5.); (10, "  -7", -7.); (10, "1@2", 100.); (36, "z", 35.); (10, "1e999999999999", infinity) ];
  assert_bool "NaN text" (is_nan (from_string "@NaN@") && is_nan (from_string "nan"));
  assert_fr (fr neg_infinity) (from_string_base 16 "-@Inf@");
  assert_bool "negative zero text" (is_negative_zero (from_string "-0"));
  (* Comparison and equality, with NaN and signed zeros. *)
  assert_equal 0 (cmp nan zero);
  assert_equal 0 (cmp zero nan);
  assert_equal 0 (compare (fr 1.) (fr ~prec:200 1.));
  assert_bool "order" (cmp (from_string "478.99") (from_float 478.67) > 0);
  assert_equal [ 0; 0; -1; 1; 0 ] (List.map sgn [ nan; neg zero; inv (neg zero); fr 1e-300; zero ]);
  assert_equal [ 0; -1; 1 ] (List.map (fun c -> Stdlib.compare c 0) [ cmp_si nan 3; cmp_si (fr 2.) 3; cmp_si (fr 3.) 2 ]);
  assert_bool "NaN eq" (not (eq nan nan 10));
  assert_bool "signed zeros eq" (eq zero (neg zero) 10);
  assert_bool "eq 6 bits" (eq (from_string "478.99") (from_float 478.99) 6);
  let one = from_int 1 in
  let near k = X.add 120 n one (X.div_2ui 120 n one k) in
  assert_bool "equal in 90 bits" (equal one (near 100));
  assert_bool "not equal in 90 bits" (not (equal one (near 80)));
  assert_bool "not equal" (not (equal (from_string "0.1") (fr 0.1)))

(* The polymorphic comparison uses the kind's: by value, NaN equal to
   everything, and no hash of the value. *)
let test_polymorphic _ =
  let open FR in
  assert_bool "1 = 1" (fr 1. = fr ~prec:200 1.);
  assert_bool "+0 = -0" (zero = neg zero);
  assert_bool "NaN" (create () = fr 1. && fr 1. = create ());
  assert_bool "order" (Stdlib.compare (fr 1.) (fr 2.) < 0);
  assert_equal (Hashtbl.hash (fr 1.)) (Hashtbl.hash (fr 2.))

let test_random _ =
  let state () = Numbra.Random.randinit (Numbra.Random.Linear_congruential 64) in
  let draw s = List.init 5 (fun _ -> FR.urandomb 100 s) in
  let s1 = state () and s2 = state () in
  let a = draw s1 and b = draw s2 in
  List.iter2 (fun x y -> assert_fr x y) a b;
  List.iter (fun x -> assert_bool "in [0, 1)" (FR.sgn x >= 0 && FR.cmp_si x 1 < 0); assert_equal 100 (precision x)) a;
  assert_bool "advances" (FR.cmp (List.nth a 0) (List.nth a 1) <> 0);
  assert_fr (X.urandomb 100 (state ())) (List.hd a)

let test_precision_cells _ =
  assert_equal 120 !FR.default_prec;
  assert_equal 120 (precision FR.zero);
  let five = FR.from_int 5 in
  with_prec 200 (fun () ->
      assert_equal 200 (precision (FR.sqrt five));
      assert_equal 200 (precision (FR.add five five));
      assert_equal 200 (precision (FR.floor five));
      assert_equal 200 (precision (FR.from_q (Q.from_si 1 3)));
      assert_equal 120 (precision (FR.from_string "1.5"));
      assert_equal 120 (precision (FR.from_string_base 16 "1.8"));
      assert_equal 120 (precision (FR.create ()));
      assert_equal 120 !F.default_prec);
  with_prec 2 (fun () -> assert_fr (fr 2.) (FR.sqrt five));
  (* The other cell leaves this one alone. *)
  with_setting F.default_prec 300 (fun () -> assert_equal 120 (precision (FR.sqrt five)));
  assert_equal 120 (precision (FR.sqrt five))

(* Numbers tell the collector about their digit storage: big ones that are
   dropped at once bring on major collections, which release them. *)
let test_collection _ =
  let before = (Gc.quick_stat ()).major_collections in
  for _ = 1 to 500 do
    ignore (Sys.opaque_identity (X.create (1 lsl 23) ()))
  done;
  assert_bool "major collections" ((Gc.quick_stat ()).major_collections > before)

let suite =
  "cases"
  >::: [ "rounding modes" >:: test_rounding_modes;
         "function texts" >:: test_function_texts;
         "text forms" >:: test_text_forms;
         "to_z" >:: test_to_z;
         "primitives" >:: test_primitives;
         "polymorphic" >:: test_polymorphic;
         "random" >:: test_random;
         "precision cells" >:: test_precision_cells;
         "collection" >:: test_collection ]
