(* Extracts a section of README.md for the tests that compile and run its
   blocks.

   Usage: extract_tour (code | output | sh | toplevel) README [HEADING]

   The section is the one under HEADING ("## A short tour" by default), up
   to the next "## " heading.  [code] prints its ```ocaml blocks, in order,
   each after a line directive naming README.md and the block's line, so
   that a compiler error points into the README.  [output] prints the
   ```text blocks that directly follow an ```ocaml or ```sh block (with
   only blank lines between): the output the section promises for that
   code.  [sh] and [toplevel] print the ```sh and ```toplevel blocks as
   they stand. *)

let starts_with prefix s =
  String.length s >= String.length prefix
  && String.sub s 0 (String.length prefix) = prefix

let read_lines path =
  let ic = open_in_bin path in
  let rec go acc =
    match input_line ic with
    | line -> go (line :: acc)
    | exception End_of_file -> close_in ic; List.rev acc
  in
  go []

type block = { kind : string; first_line : int; lines : string list; after_code : bool }

(* The fenced blocks of a section; line numbers count from 1. *)
let section_blocks heading lines =
  let rec skip_to_tour n = function
    | [] -> failwith ("no \"" ^ heading ^ "\" section")
    | line :: rest when String.trim line = heading -> (n + 1, rest)
    | _ :: rest -> skip_to_tour (n + 1) rest
  in
  let first, rest = skip_to_tour 1 lines in
  (* [last_was_code]: the last thing seen (blank lines aside) was the end of
     an ocaml block. *)
  let rec scan n last_was_code acc = function
    | [] -> List.rev acc
    | line :: _ when starts_with "## " line -> List.rev acc
    | line :: rest when starts_with "```" line ->
        let kind = String.trim (String.sub line 3 (String.length line - 3)) in
        let rec body m lines_acc = function
          | [] -> failwith (Printf.sprintf "README.md:%d: unclosed block" n)
          | l :: rest when String.trim l = "```" -> (m + 1, List.rev lines_acc, rest)
          | l :: rest -> body (m + 1) (l :: lines_acc) rest
        in
        let next, lines, rest = body (n + 1) [] rest in
        let block = { kind; first_line = n + 1; lines; after_code = last_was_code } in
        scan next (kind = "ocaml" || kind = "sh") (block :: acc) rest
    | line :: rest ->
        scan (n + 1) (last_was_code && String.trim line = "") acc rest
  in
  scan first false [] rest

let () =
  let mode, readme, heading =
    match Sys.argv with
    | [| _; mode; readme |] -> (mode, readme, "## A short tour")
    | [| _; mode; readme; heading |] -> (mode, readme, heading)
    | _ ->
        prerr_endline "usage: extract_tour (code | output | sh | toplevel) README [HEADING]";
        exit 2
  in
  let blocks = section_blocks heading (read_lines readme) in
  let print_lines = List.iter print_endline in
  let of_kind kind = List.filter (fun b -> b.kind = kind) blocks in
  match mode with
  | "code" ->
      let code = of_kind "ocaml" in
      if code = [] then failwith ("the section " ^ heading ^ " has no ocaml block");
      List.iter
        (fun b ->
          Printf.printf "# %d \"README.md\"\n" b.first_line;
          print_lines b.lines)
        code
  | "output" -> List.iter (fun b -> if b.kind = "text" && b.after_code then print_lines b.lines) blocks
  | "sh" | "toplevel" -> List.iter (fun b -> print_lines b.lines) (of_kind mode)
  | _ -> failwith ("unknown mode " ^ mode)
