(* Extracts the examples of the documentation for the test that compiles and
   runs them.

   Usage: extract_examples (code | output | phrases | answers) FILE...

   An example is a {[ ... ]} block followed by the {v ... v} block of what it
   prints, with only blank lines and at most one line of text between them;
   other code blocks are left alone.  [code] prints the examples' code, in order, each after a line
   directive naming its file and line, so that a compiler error points into
   the documentation; [output] prints their output blocks.

   A toplevel session is a {[ ... ]} block whose first line starts with
   "# ": [phrases] prints its phrases (the "# " lines, without the prompt),
   [answers] the toplevel's answers that it shows (the "- : " and "val "
   lines). *)

let read_lines path =
  let ic = open_in_bin path in
  let text = really_input_string ic (in_channel_length ic) in
  close_in ic;
  String.split_on_char '\n' text

(* The lines up to the one whose trimmed text is [closing] (or [closing]
   followed by the end of the comment, as at the end of a preamble), and
   the rest. *)
let closes closing line =
  let line = String.trim line in
  line = closing || line = closing ^ " *)"

let rec until closing acc = function
  | [] -> None
  | line :: rest when closes closing line -> Some (List.rev acc, rest)
  | line :: rest -> until closing (line :: acc) rest

type example = { line : int; code : string list; output : string list }

let examples lines =
  let numbered = List.mapi (fun i l -> (i + 1, l)) lines in
  let text = List.map snd in
  let rec scan acc = function
    | [] -> List.rev acc
    | (n, line) :: rest when String.trim line = "{[" -> (
        match until "]}" [] (text rest) with
        | None -> failwith (Printf.sprintf "line %d: unclosed {[" n)
        | Some (code, _) ->
            let after = List.filteri (fun i _ -> i > List.length code) rest in
            (* Blank lines and at most one line of text before the {v. *)
            let rec output_block texts = function
              | (_, l) :: more when String.trim l = "{v" -> until "v}" [] (text more)
              | (_, l) :: more when String.trim l = "" -> output_block texts more
              | _ :: more when texts = 0 -> output_block 1 more
              | _ -> None
            in
            let output = output_block 0 after in
            let acc = match output with Some (output, _) -> { line = n + 1; code; output } :: acc | None -> acc in
            scan acc after)
    | _ :: rest -> scan acc rest
  in
  scan [] numbered

let starts_with prefix s =
  String.length s >= String.length prefix && String.sub s 0 (String.length prefix) = prefix

(* The toplevel sessions' lines. *)
let sessions lines =
  let rec scan acc = function
    | [] -> List.rev acc
    | line :: rest when String.trim line = "{[" -> (
        match until "]}" [] rest with
        | Some ((first :: _ as session), rest) when starts_with "# " first -> scan (List.rev_append session acc) rest
        | Some (_, rest) -> scan acc rest
        | None -> List.rev acc)
    | _ :: rest -> scan acc rest
  in
  scan [] lines

let () =
  match Array.to_list Sys.argv with
  | _ :: ("phrases" | "answers" as mode) :: files ->
      List.iter
        (fun file ->
          List.iter
            (fun line ->
              if mode = "phrases" && starts_with "# " line then
                print_endline (String.sub line 2 (String.length line - 2))
              else if mode = "answers" && (starts_with "- : " line || starts_with "val " line) then
                print_endline line)
            (sessions (read_lines file)))
        files
  | _ :: mode :: files ->
      List.iter
        (fun file ->
          List.iter
            (fun e ->
              match mode with
              | "code" ->
                  Printf.printf "# %d %S\n" e.line file;
                  List.iter print_endline e.code;
                  print_endline ";;"
              | "output" -> List.iter print_endline e.output
              | _ -> failwith "the mode is code or output")
            (examples (read_lines file)))
        files
  | _ -> prerr_endline "usage: extract_examples (code | output | phrases | answers) FILE..."; exit 2
