(* Bad input: every input that MPFR would abort on, or read only in part,
   raises an exception instead. *)

open OUnit2
open Support

(* [f ()] raises Invalid_argument naming [op], then saying what was wrong. *)
let invalid op f =
  match f () with
  | _ -> assert_failure (op ^ ": nothing raised")
  | exception Invalid_argument m ->
      let prefix = op ^ ": " in
      let n = String.length prefix in
      if not (String.length m > n && String.sub m 0 n = prefix) then
        assert_failure (Printf.sprintf "expected %s..., got %s" prefix m)

let test_reasons _ =
  List.iter
    (fun (message, f) -> assert_raises (Invalid_argument message) (fun () -> ignore (f ())))
    [ ("Numbra.FR.add: precision 0 outside 1 to 4294967295", fun () -> FR.Explicit.add 0 FR.Round_nearest FR.zero FR.zero);
      ("Numbra.FR.create: precision 4294967296 outside 1 to 4294967295", fun () -> FR.Explicit.create 0x1_0000_0000 ());
      ("Numbra.FR.default_prec: -1 is not a precision (1 to 4294967295); read by Numbra.FR.from_int",
       fun () -> Fun.protect ~finally:(fun () -> FR.default_prec := 120) (fun () -> FR.default_prec := -1; FR.from_int 1));
      ({|Numbra.FR.from_string_base: invalid text at position 1 in "1x"|}, fun () -> FR.from_string "1x");
      ({|Numbra.FR.from_string_base: invalid text at position 0 in ""|}, fun () -> FR.from_string "");
      ({|Numbra.FR.from_string_base: invalid text at position 3 in "1.5\0001"|}, fun () -> FR.from_string "1.5\0001");
      ("Numbra.FR.from_string_base: invalid base 1 (0 or 2 to 62)", fun () -> FR.from_string_base 1 "1");
      ("Numbra.FR.to_string_base_digits: invalid base 63 (2 to 62, or -2 to -36)",
       fun () -> FR.to_string_base_digits FR.Round_nearest 63 5 FR.zero |> ignore; FR.zero);
      ("Numbra.FR.to_string_base_digits: negative digit count -1",
       fun () -> FR.Explicit.create 53 () |> FR.to_string_base_digits FR.Round_nearest 10 (-1) |> ignore;
                 FR.zero);
      ("Numbra.FR.to_z_f: not a finite number", fun () -> ignore (FR.to_z_f (FR.create ())); FR.zero) ]

(* Precisions MPFR refuses, or that the marshalled form cannot carry. *)
let bad_precisions = [ 0; -1; min_int; 0x1_0000_0000; max_int ]

(* Every operation that makes a number at the default precision, by the name
   it reports. *)
let defaulted =
  let open FR in
  let one = from_int 1 in
  [ ("from_z", fun () -> from_z Z.one);
    ("from_q", fun () -> from_q (Q.from_si 1 3));
    ("from_si", fun () -> from_si 1);
    ("from_int", fun () -> from_int 1);
    ("from_float", fun () -> from_float 1.);
    ("add", fun () -> add one one);
    ("sub", fun () -> sub one one);
    ("mul", fun () -> mul one one);
    ("div", fun () -> div one one);
    ("inv", fun () -> inv one);
    ("reldiff", fun () -> reldiff one one);
    ("add_ui", fun () -> add_ui one 1);
    ("sub_ui", fun () -> sub_ui one 1);
    ("mul_ui", fun () -> mul_ui one 1);
    ("div_ui", fun () -> div_ui one 1);
    ("neg", fun () -> neg one);
    ("abs", fun () -> abs one);
    ("sin", fun () -> sin one);
    ("cos", fun () -> cos one);
    ("tan", fun () -> tan one);
    ("asin", fun () -> asin one);
    ("acos", fun () -> acos one);
    ("atan", fun () -> atan one);
    ("sinh", fun () -> sinh one);
    ("cosh", fun () -> cosh one);
    ("tanh", fun () -> tanh one);
    ("asinh", fun () -> asinh one);
    ("acosh", fun () -> acosh one);
    ("atanh", fun () -> atanh one);
    ("sqrt", fun () -> sqrt one);
    ("exp", fun () -> exp one);
    ("exp2", fun () -> exp2 one);
    ("pow", fun () -> pow one one);
    ("pow_ui", fun () -> pow_ui one 2);
    ("floor", fun () -> floor one);
    ("ceil", fun () -> ceil one);
    ("trunc", fun () -> trunc one);
    ("rint", fun () -> rint one);
    ("log", fun () -> log one);
    ("log2", fun () -> log2 one);
    ("log10", fun () -> log10 one);
    ("log1p", fun () -> log1p one);
    ("expm1", fun () -> expm1 one);
    ("cbrt", fun () -> cbrt one);
    ("hypot", fun () -> hypot one one);
    ("atan2", fun () -> atan2 one one);
    ("const_pi", fun () -> const_pi ());
    ("const_log2", fun () -> const_log2 ());
    ("const_euler", fun () -> const_euler ());
    ("of_string", fun () -> of_string "1");
    ("of_string_base", fun () -> of_string_base 16 "1") ]

(* The primitives with an explicit precision that the defaulted operations
   do not reach. *)
let explicit p =
  let open FR in
  let one = from_int 1 and n = Round_nearest in
  [ ("create", fun () -> X.create p ());
    ("from_string_base", fun () -> X.from_string p n 10 "1");
    ("ui_sub", fun () -> X.ui_sub p n 1 one);
    ("ui_div", fun () -> X.ui_div p n 1 one);
    ("mul_2ui", fun () -> X.mul_2ui p n one 1);
    ("div_2ui", fun () -> X.div_2ui p n one 1);
    ("ui_pow", fun () -> X.ui_pow p n 2 one);
    ("urandomb", fun () -> urandomb p Numbra.Random.default_state);
    ("urandomb", fun () -> X.urandomb p Numbra.Random.default_state) ]

let test_precisions _ =
  List.iter
    (fun p ->
      with_prec p (fun () ->
          List.iter
            (fun (name, f) ->
              let expected =
                Printf.sprintf "Numbra.FR.default_prec: %d is not a precision (1 to 4294967295); read by Numbra.FR.%s" p
                  name
              in
              assert_raises (Invalid_argument expected) (fun () -> ignore (f ())))
            defaulted;
          (* Texts and [create] keep the start-up precision. *)
          assert_fr (X.from_si 120 FR.Round_nearest 15) (FR.from_string "15");
          assert_bool "create" (FR.is_nan (FR.create ())));
      List.iter (fun (name, f) -> invalid ("Numbra.FR." ^ name) (fun () -> ignore (f ()))) (explicit p))
    bad_precisions;
  (* The bounds themselves are usable. *)
  assert_fr (fr 1.) (X.from_si 1 FR.Round_nearest 1);
  assert_bool "widest" (FR.is_nan (X.create 0xFFFF_FFFF ()))

let test_bases _ =
  let x = FR.from_int 5 in
  List.iter
    (fun base ->
      invalid "Numbra.FR.to_string_base_digits" (fun () -> FR.to_string_base_digits FR.Round_nearest base 5 x);
      invalid "Numbra.FR.from_string_base" (fun () -> FR.from_string_base base "1"))
    [ 1; -1; 63; -63; 100; min_int; max_int ];
  (* Negative bases write upper-case letters but read nothing. *)
  List.iter (fun base -> invalid "Numbra.FR.from_string_base" (fun () -> FR.from_string_base base "1")) [ -2; -16; -36 ];
  List.iter
    (fun base -> invalid "Numbra.FR.to_string_base_digits" (fun () -> FR.to_string_base_digits FR.Round_nearest base 5 x))
    [ 0; -37; -62 ];
  invalid "Numbra.FR.to_string_base_digits" (fun () -> FR.to_string_base_digits FR.Round_nearest 10 (-1) x);
  invalid "Numbra.FR.to_string_base_digits" (fun () -> X.to_string_exp_base_digits FR.Round_nearest 10 min_int x);
  List.iter
    (fun digits -> assert_raises Out_of_memory (fun () -> FR.to_string_base_digits FR.Round_nearest 10 digits x))
    [ max_int; 1_000_000_000_000 ]

(* A text must read as a number to its very end. *)
let test_unread_texts _ =
  List.iter
    (fun (base, text) -> invalid "Numbra.FR.from_string_base" (fun () -> FR.from_string_base base text))
    [ (10, ""); (10, " "); (10, "1.5 "); (10, "abc"); (10, "1.5\0002"); (10, "1p2"); (10, "--1"); (10, "1e");
      (10, "1.2.3"); (10, "@nan"); (2, "102"); (16, "0x"); (0, "0b2"); (10, "nan@") ];
  invalid "Numbra.FR.from_string_base" (fun () -> X.from_string 53 FR.Round_nearest 10 "1 ")

let test_integer_roundings _ =
  List.iter
    (fun x ->
      List.iter
        (fun (name, f) -> invalid ("Numbra.FR." ^ name) (fun () -> f x))
        FR.[ ("to_z_f", to_z_f); ("to_z_c", to_z_c); ("to_z_t", to_z_t) ])
    FR.[ create (); inv zero; neg (inv zero) ]

let suite =
  "errors"
  >::: [ "precisions" >:: test_precisions;
         "bases and digits" >:: test_bases;
         "unread texts" >:: test_unread_texts;
         "integer roundings" >:: test_integer_roundings;
         "reasons" >:: test_reasons ]
