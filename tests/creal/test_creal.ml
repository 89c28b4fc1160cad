(* Exact reals: cases through the interface, internals, and MPFR as an
   oracle. *)

let () = OUnit2.run_test_tt_main (OUnit2.test_list [ Cases.suite; Internals.suite; Differential.suite; Splitting.suite ])
