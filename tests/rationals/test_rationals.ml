(* Rationals through the public Numbra module. *)

let () =
  OUnit2.run_test_tt_main
    (OUnit2.test_list [ Test_cases.suite; Test_errors.suite; Test_marshal.suite; Test_differential.suite; Test_forms.suite;
       Test_moving.suite ])
