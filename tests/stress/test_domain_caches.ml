(* Short-lived domains leave no MPFR caches behind (thread_caches.ml). *)

open OUnit2

let workers = 4
let run_batch work = List.iter Domain.join (List.init workers (fun _ -> Domain.spawn work))

let () =
  run_test_tt_main
    ("domains' MPFR caches" >:: fun _ -> Thread_caches.check_flat ~run_batch ~workers ~rounds:250)
