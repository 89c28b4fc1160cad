(* Four threads asking digits of one instance at once (see Concurrent),
   made to switch often: a sampled allocation yields to the next thread. *)

open OUnit2

let spawn f =
  let result = ref None in
  let t = Thread.create (fun () -> result := Some (f ())) () in
  fun () ->
    Thread.join t;
    Option.get !result

let test_threads _ =
  let tracker = { Gc.Memprof.null_tracker with alloc_minor = (fun _ -> Thread.yield (); None) } in
  ignore (Gc.Memprof.start ~sampling_rate:1e-4 tracker);
  let problems = Fun.protect ~finally:Gc.Memprof.stop (fun () -> Concurrent.problems ~spawn ~workers:4) in
  if problems <> [] then assert_failure (String.concat "\n" problems)

let () = run_test_tt_main ("creal threads" >::: [ "four threads at once" >:: test_threads ])
