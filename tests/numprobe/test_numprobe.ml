(* numprobe is silent with status 0 when every check holds; a broken check
   ends it with the runtime's report naming numprobe.ml and the check's line,
   and status 2. *)

open OUnit2

let read_file path =
  let ic = open_in_bin path in
  Fun.protect ~finally:(fun () -> close_in ic) (fun () -> really_input_string ic (in_channel_length ic))

(* Runs a program; answers its exit status, standard output and error. *)
let run program =
  let out = Filename.temp_file "numprobe" ".out" and err = Filename.temp_file "numprobe" ".err" in
  let status = Sys.command (Printf.sprintf "%s >%s 2>%s" (Filename.quote program) out err) in
  let result = (status, read_file out, read_file err) in
  Sys.remove out;
  Sys.remove err;
  result

let printer (status, out, err) = Printf.sprintf "status %d, stdout %S, stderr %S" status out err

let test_silent program _ = assert_equal ~printer (0, "", "") (run program)

(* The runtime's report of the failed assertion: OCaml 5 prints it as
   Printexc does, with the location of [assert]; OCaml 4 prints the
   exception's constructor. *)
let assertion_report line =
  if Scanf.sscanf Sys.ocaml_version "%d" (fun major -> major >= 5) then
    Printf.sprintf "Fatal error: exception File \"numprobe.ml\", line %d, characters 0-6: Assertion failed\n" line
  else Printf.sprintf "Fatal error: exception Assert_failure(\"numprobe.ml\", %d, 0)\n" line

let test_broken (program, line) _ =
  let report = assertion_report line in
  assert_equal ~printer (2, "", report) (run program)

let () =
  run_test_tt_main
    ("numprobe"
    >::: [ "all checks hold" >:: test_silent "../../programs/numprobe.exe";
           "a rounded-float check raises Unimplemented" >:: test_silent "./skipped_rounded.exe" ]
         @ List.map
             (fun (program, line) -> Printf.sprintf "line %d broken" line >:: test_broken (program, line))
             [ ("./broken_3.exe", 3); ("./broken_58.exe", 58); ("./broken_77.exe", 77); ("./broken_101.exe", 101);
               ("./broken_112.exe", 112) ])
