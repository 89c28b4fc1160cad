(* Extracts the tour of README.md for the test that compiles and runs it.

   Usage: extract_tour (code | output) README

   The tour is the section under the heading "## A short tour", up to the
   next "## " heading.  [code] prints its ```ocaml blocks, in order, each
   after a line directive naming README.md and the block's line, so that a
   compiler error points into the README.  [output] prints the ```text
   blocks that directly follow an ```ocaml block (with only blank lines
   between): the output the tour promises for that code. *)

let tour_heading = "## A short tour"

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

(* The fenced blocks of the tour section; line numbers count from 1. *)
let tour_blocks lines =
  let rec skip_to_tour n = function
    | [] -> failwith ("no \"" ^ tour_heading ^ "\" section")
    | line :: rest when String.trim line = tour_heading -> (n + 1, rest)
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
        scan next (kind = "ocaml") (block :: acc) rest
    | line :: rest ->
        scan (n + 1) (last_was_code && String.trim line = "") acc rest
  in
  scan first false [] rest

let () =
  match Sys.argv with
  | [| _; mode; readme |] ->
      let blocks = tour_blocks (read_lines readme) in
      let code = List.filter (fun b -> b.kind = "ocaml") blocks in
      if code = [] then failwith "the tour has no ocaml block";
      let print_lines = List.iter print_endline in
      if mode = "code" then
        List.iter
          (fun b ->
            Printf.printf "# %d \"README.md\"\n" b.first_line;
            print_lines b.lines)
          code
      else if mode = "output" then
        List.iter
          (fun b -> if b.kind = "text" && b.after_code then print_lines b.lines)
          blocks
      else failwith ("unknown mode " ^ mode)
  | _ ->
      prerr_endline "usage: extract_tour (code | output) README";
      exit 2
