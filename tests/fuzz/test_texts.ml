(* Text fuzzing: random texts over the characters that number syntaxes use
   (digits, letters, signs, points, exponent markers, blanks, NUL), in random
   bases, read by every reader of text; each must give a number or raise
   Invalid_argument.  The whole run is one child process, so that a reader
   that ends the process is reported with the seed that found it.

   NUMBRA_FUZZ_COUNT and NUMBRA_FUZZ_SEED set the run, as for test_fuzz. *)

open Numbra

let env_int name default =
  match Sys.getenv_opt name with Some s -> ( try int_of_string s with _ -> default) | None -> default

let count = 200 * env_int "NUMBRA_FUZZ_COUNT" 300
let seed = env_int "NUMBRA_FUZZ_SEED" 20261222

let alphabet = "0123456789abcdefzABCDEFZ+-.@eEpPxXbBnNiI /\t\000"

let gen_text =
  let open QCheck.Gen in
  let char = map (fun i -> alphabet.[i]) (int_bound (String.length alphabet - 1)) in
  let digits = map (fun n -> String.make n '9') (int_range 20 40) in
  let piece = frequency [ (8, map (String.make 1) char); (1, digits); (1, oneofl [ "9999999999999999999"; "0x"; "@NaN@"; "e-"; "1e" ]) ] in
  map (String.concat "") (list_size (int_bound 12) piece)

let gen_base = QCheck.Gen.(frequency [ (6, int_range (-64) 64); (1, oneofl [ max_int; min_int; 0; 10; 16 ]) ])

(* Every reader of text, on one text and base. *)
let read_all base s =
  let attempt f = match f () with _ -> () | exception Invalid_argument _ -> () in
  attempt (fun () -> ignore (Z.from_string_base base s));
  attempt (fun () -> Z2.from_string_base (Z2.create ()) base s);
  attempt (fun () -> ignore (F.from_string_base base s));
  attempt (fun () -> ignore (FR.from_string_base base s));
  attempt (fun () -> ignore (FR.Explicit.from_string 64 FR.Round_up base s));
  attempt (fun () -> ignore (Creal.approx (Creal.of_string s base) 10));
  attempt (fun () -> ignore (Z.from_string s));
  attempt (fun () -> ignore (F.from_string s));
  attempt (fun () -> ignore (FR.from_string s))

let property =
  QCheck.Test.make ~count ~name:"random texts in random bases"
    (QCheck.make ~print:(fun (b, s) -> Printf.sprintf "base %d, %S" b s) (QCheck.Gen.pair gen_base gen_text))
    (fun (base, s) -> read_all base s; true)

let () =
  Printf.printf "text fuzzing: %d texts, seed %d\n%!" count seed;
  let c = Harness.case "text fuzzing" (fun () ->
      let status = QCheck_base_runner.run_tests ~rand:(Stdlib.Random.State.make [| seed |]) [ property ] in
      if status <> 0 then exit 1) in
  match Harness.run_one c with
  | Harness.Returned -> print_endline "1 passed, 0 failed"
  | Harness.Raised -> print_endline "0 passed, 1 failed"; exit 1
  | Harness.Died why -> Printf.printf "a reader ended the process: %s\n0 passed, 1 failed\n" why; exit 1
