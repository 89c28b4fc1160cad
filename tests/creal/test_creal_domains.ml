(* Four domains asking digits of one instance at once (see Concurrent). *)

open OUnit2

let spawn f =
  let d = Domain.spawn f in
  fun () -> Domain.join d

let test_domains _ =
  match Concurrent.problems ~spawn ~workers:4 with
  | [] -> ()
  | problems -> assert_failure (String.concat "\n" problems)

let () = run_test_tt_main ("creal domains" >::: [ "four domains at once" >:: test_domains ])
