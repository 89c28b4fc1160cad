(* Writes a section of README.md as an odoc page, so that the HTML
   documentation carries the README's tour as it stands.

   Usage: readme_page README HEADING TITLE

   The section runs from the line HEADING to the next "## " heading.  The
   Markdown it may use is what the tour uses: paragraphs, `code`, **bold**,
   "### " subheadings, "- " lists and fenced blocks (```ocaml becomes an
   OCaml block, any other a verbatim one). *)

let starts_with prefix s =
  String.length s >= String.length prefix && String.sub s 0 (String.length prefix) = prefix

let read_lines path =
  let ic = open_in_bin path in
  let text = really_input_string ic (in_channel_length ic) in
  close_in ic;
  String.split_on_char '\n' text

(* A path into the documented modules, as [Numbra.Z] or [Creal.pi]. *)
let is_path code =
  match String.split_on_char '.' code with
  | ("Numbra" | "Creal") :: rest ->
      List.for_all
        (fun name ->
          name <> ""
          && String.for_all (function 'a' .. 'z' | 'A' .. 'Z' | '0' .. '9' | '_' -> true | _ -> false) name)
        rest
  | _ -> false

(* Text outside code: odoc's markup characters escaped, `code` as [code]
   (or as a reference, for a path into the documented modules), **bold** as
   {b bold}. *)
let inline text =
  let b = Buffer.create (String.length text) in
  let n = String.length text in
  let rec go i =
    if i < n then
      match text.[i] with
      | '`' -> (
          match String.index_from_opt text (i + 1) '`' with
          | Some j ->
              let code = String.sub text (i + 1) (j - i - 1) in
              Buffer.add_string b
                (if is_path code then "{!" ^ code ^ "}" else "[" ^ code ^ "]");
              go (j + 1)
          | None -> failwith ("unclosed ` in: " ^ text))
      | '*' when i + 1 < n && text.[i + 1] = '*' -> (
          let rec close j =
            if j + 1 >= n then failwith ("unclosed ** in: " ^ text)
            else if text.[j] = '*' && text.[j + 1] = '*' then j
            else close (j + 1)
          in
          let j = close (i + 2) in
          Buffer.add_string b "{b ";
          Buffer.add_string b (String.sub text (i + 2) (j - i - 2));
          Buffer.add_char b '}';
          go (j + 2))
      | ('{' | '}' | '[' | ']' | '@') as c ->
          Buffer.add_char b '\\';
          Buffer.add_char b c;
          go (i + 1)
      | c ->
          Buffer.add_char b c;
          go (i + 1)
  in
  go 0;
  Buffer.contents b

let section heading lines =
  let rec skip = function
    | [] -> failwith ("no section " ^ heading)
    | line :: rest when String.trim line = heading -> rest
    | _ :: rest -> skip rest
  in
  let rec upto acc = function
    | line :: _ when starts_with "## " line -> List.rev acc
    | line :: rest -> upto (line :: acc) rest
    | [] -> List.rev acc
  in
  upto [] (skip lines)

let backticks line = List.length (String.split_on_char '`' line) - 1

let rec convert = function
  | [] -> ()
  | line :: rest when starts_with "```" line ->
      let ocaml = String.trim line = "```ocaml" in
      let rec body acc = function
        | l :: rest when String.trim l = "```" -> (List.rev acc, rest)
        | l :: rest -> body (l :: acc) rest
        | [] -> failwith "unclosed block"
      in
      let lines, rest = body [] rest in
      print_endline (if ocaml then "{[" else "{v");
      List.iter print_endline lines;
      print_endline (if ocaml then "]}" else "v}");
      convert rest
  | line :: rest when starts_with "### " line ->
      Printf.printf "{2 %s}\n" (inline (String.sub line 4 (String.length line - 4)));
      convert rest
  | line :: next :: rest when backticks line mod 2 = 1 ->
      (* A code span that goes on to the next line. *)
      convert ((line ^ "\n" ^ next) :: rest)
  | line :: rest ->
      (* Paragraphs, and "- " lists, which odoc reads as Markdown does. *)
      print_endline (inline line);
      convert rest

let () =
  match Sys.argv with
  | [| _; readme; heading; title |] ->
      Printf.printf "{0 %s}\n\n" title;
      print_endline "{i This page is the section of the same name of the project's README.}\n";
      convert (section heading (read_lines readme))
  | _ ->
      prerr_endline "usage: readme_page README HEADING TITLE";
      exit 2
