(* The integer suite.  The memory tests run first, from a small heap. *)

let () =
  OUnit2.run_test_tt_main
    (OUnit2.( >::: ) "integers"
       [ Memory.tests; Edge_cases.tests; Bad_input.tests; Marshalling.tests; Forms.tests; Moving_blocks.tests;
         Random_states.tests; Differential.tests; Texts.tests ])
