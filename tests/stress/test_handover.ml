(* Numbers handed between domains and changed in place by the domain that
   receives them, and numbers read by several domains at once
   (handover.ml), on OCaml 5; again under a tiny minor heap. *)

let domains =
  { Handover.run = (fun work -> let d = Domain.spawn work in fun () -> Domain.join d); relax = Domain.cpu_relax }

let () =
  Numbra.F.default_prec := Chains.prec;
  OUnit2.run_test_tt_main (OUnit2.( >::: ) "handover between domains" (Handover.tests domains))
