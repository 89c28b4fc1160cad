(* variant.exe FILE TEXT REPLACEMENT: prints FILE with its one occurrence of
   TEXT replaced; fails when TEXT is not found exactly once, so that a
   variant cannot silently stay the program it was made from. *)

let read_file path =
  let ic = open_in_bin path in
  Fun.protect ~finally:(fun () -> close_in ic) (fun () -> really_input_string ic (in_channel_length ic))

let occurrences text s =
  let n = String.length text in
  let rec from i acc =
    if i + n > String.length s then List.rev acc
    else if String.sub s i n = text then from (i + n) (i :: acc)
    else from (i + 1) acc
  in
  from 0 []

let () =
  match Sys.argv with
  | [| _; path; text; replacement |] -> (
      let s = read_file path in
      match occurrences text s with
      | [ i ] ->
          print_string (String.sub s 0 i);
          print_string replacement;
          print_string (String.sub s (i + String.length text) (String.length s - i - String.length text))
      | found ->
          Printf.eprintf "variant: %S found %d times in %s, not once\n" text (List.length found) path;
          exit 1)
  | _ ->
      prerr_endline "usage: variant.exe FILE TEXT REPLACEMENT";
      exit 2
