(* Numbers handed between domains and changed in place by the domain that
   receives them, and numbers read by several domains at once
   (handover.ml), on OCaml 5; again under a tiny minor heap. *)

open OUnit2
module N = Numbra

let domains =
  { Handover.run = (fun work -> let d = Domain.spawn work in fun () -> Domain.join d); relax = Domain.cpu_relax }

let () =
  N.F.default_prec := Chains.prec;
  run_test_tt_main
    ("handover between domains"
    >::: [ ("through an Atomic" >:: fun _ -> Handover.through_atomic domains ~items:300);
           ("as Domain.join results" >:: fun _ -> Handover.through_join domains ~workers:4 ~items:60);
           ("through a work queue" >:: fun _ -> Handover.through_queue domains ~workers:3 ~items:600 ~hops:3);
           ("read by several domains at once" >:: fun _ -> Handover.shared_readers domains ~readers:4 ~rounds:500);
           ("large products while other domains collect" >:: fun _ -> Handover.large_products domains ~parties:3 ~rounds:4) ])
