(* Short-lived system threads leave no MPFR caches behind (thread_caches.ml). *)

open OUnit2

let workers = 4
let run_batch work = List.iter Thread.join (List.init workers (fun _ -> Thread.create work ()))

let () =
  run_test_tt_main
    ("threads' MPFR caches" >:: fun _ -> Thread_caches.check_flat ~run_batch ~workers ~rounds:100)
