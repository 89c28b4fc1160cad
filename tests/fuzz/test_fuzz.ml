(* Marshal fuzzing: damaged marshalled forms of every number kind are read
   back with Marshal.from_string, each in a child process; every read must
   give a value or an OCaml exception, never end the process.

   NUMBRA_FUZZ_COUNT (default 300 per fixture) and NUMBRA_FUZZ_SEED (default
   fixed) set the run; the longer run of `make fuzz` raises the count. *)

open OUnit2

let env_int name default =
  match Sys.getenv_opt name with Some s -> ( try int_of_string s with _ -> default) | None -> default

let count = env_int "NUMBRA_FUZZ_COUNT" 300
let seed = env_int "NUMBRA_FUZZ_SEED" 20261222

let survives (fx : Fixtures.fixture) muts =
  let data = Mutation.apply fx muts in
  match Harness.run_one (Harness.case fx.name (fun () -> fx.use data)) with
  | Harness.Returned | Harness.Raised -> true
  | Harness.Died why -> QCheck.Test.fail_reportf "reading the damaged data ended the process: %s" why

let fuzz_test (fx : Fixtures.fixture) =
  let arb =
    QCheck.make ~print:(fun m -> String.concat "; " (List.map Mutation.to_string m)) Mutation.gen
  in
  QCheck_ounit.to_ounit2_test ~rand:(Random.State.make [| seed |])
    (QCheck.Test.make ~count ~name:("damaged " ^ fx.name) arb (survives fx))

(* The undamaged forms read back equal, so the fuzzer starts from data that
   the readers accept. *)
let intact (fx : Fixtures.fixture) =
  fx.name >:: fun _ ->
  match Harness.run_one (Harness.case fx.name (fun () -> fx.use fx.data)) with
  | Harness.Returned -> ()
  | Harness.Raised -> assert_failure "the intact form was refused"
  | Harness.Died why -> assert_failure why

let () =
  Printf.printf "marshal fuzzing: %d damaged forms per fixture, seed %d\n%!" count seed;
  let fixtures = Fixtures.fixtures () in
  run_test_tt_main
    ("marshal fuzzing"
    >::: [ "intact forms read back" >::: List.map intact fixtures;
           "damaged forms" >::: List.map fuzz_test fixtures ])
