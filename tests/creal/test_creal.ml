(* Exact reals: cases through the interface, internals, MPFR as an oracle
   of the text and of every approximation's bound, and the precisions that
   deep expressions ask. *)

let () =
  OUnit2.run_test_tt_main
    (OUnit2.test_list
       [ Cases.suite; Internals.suite; Differential.suite; Bound.suite; Digits.suite; Splitting.suite; Faults.suite; Demand.suite;
         Float_rounding.suite ])
