(* The scenarios of handover.ml with systhreads in place of domains, on
   every release: numbers handed between threads and changed in place by
   the thread that receives them, and read by several threads at once. *)

open OUnit2
module N = Numbra

let threads =
  { Handover.run =
      (fun work ->
        let outcome = ref None in
        let t = Thread.create (fun () -> outcome := Some (try Ok (work ()) with e -> Error e)) () in
        fun () ->
          Thread.join t;
          match !outcome with Some (Ok v) -> v | Some (Error e) -> raise e | None -> assert false);
    relax = Thread.yield }

let () =
  N.F.default_prec := Chains.prec;
  run_test_tt_main
    ("handover between threads"
    >::: [ ("through an Atomic" >:: fun _ -> Handover.through_atomic threads ~items:500);
           ("as Thread.join results" >:: fun _ -> Handover.through_join threads ~workers:4 ~items:30);
           ("through a work queue" >:: fun _ -> Handover.through_queue threads ~workers:3 ~items:200 ~hops:3);
           ("read by several threads at once" >:: fun _ -> Handover.shared_readers threads ~readers:4 ~rounds:200);
           ("large products while other threads collect" >:: fun _ -> Handover.large_products threads ~parties:3 ~rounds:4) ])
