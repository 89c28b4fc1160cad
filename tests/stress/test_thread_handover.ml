(* The scenarios of handover.ml with systhreads in place of domains, on
   every release: numbers handed between threads and changed in place by
   the thread that receives them, and read by several threads at once. *)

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
  Numbra.F.default_prec := Chains.prec;
  OUnit2.run_test_tt_main (OUnit2.( >::: ) "handover between threads" (Handover.tests threads))
