(* Z.of_string and Z.of_substring on texts of every length up to past the
   longest read on the stack, in the four bases with either case of prefix
   and digits, every sign, leading zeros, separators and characters past
   the digits, and the largest digits at every length (which carry across
   the limbs), one line per text: a digest of the value read, or the
   exception raised.  Built twice, with Zarith and with numbra.zarith, like
   cases.ml (see dune); the texts come from OCaml's generator, the same in
   both builds. *)

let show f = try Digest.to_hex (Digest.string (Z.to_string (f ()))) with e -> "raises " ^ Printexc.to_string e
let line what text f = Printf.printf "%s %d %S = %s\n" what (String.length text) (if String.length text > 40 then String.sub text 0 40 else text) (show f)
let read text = line "of_string" text (fun () -> Z.of_string text)

let prefixes = [ (10, [ "" ]); (16, [ "0x"; "0X" ]); (8, [ "0o"; "0O" ]); (2, [ "0b"; "0B" ]) ]
let lengths = List.init 70 (fun k -> k + 1) @ [ 100; 200; 1000; 4031; 4032; 4033; 5000; 17_000 ]

(* Digits of a base: random ones (the first possibly 0), or all the largest
   digit. *)
let digits state base length ~largest =
  let upper = Random.State.bool state in
  String.init length (fun _ ->
      let d = if largest then base - 1 else Random.State.int state base in
      let c = "0123456789abcdef".[d] in
      if upper then Char.uppercase_ascii c else c)

let () =
  let state = Random.State.make [| 22 |] in
  List.iter
    (fun (base, prefixes) ->
      List.iter
        (fun length ->
          List.iter
            (fun largest ->
              let body = digits state base length ~largest in
              List.iter
                (fun sign ->
                  List.iter (fun prefix -> read (sign ^ prefix ^ body)) prefixes;
                  if length <= 70 then begin
                    let prefix = List.hd prefixes and cut = Random.State.int state length in
                    read (sign ^ prefix ^ String.sub body 0 (cut + 1) ^ "_" ^ String.sub body (cut + 1) (length - cut - 1));
                    read (sign ^ prefix ^ body ^ if base = 16 then "g" else "a");
                    read (sign ^ prefix ^ body ^ "\000");
                    (* the digits inside a longer text *)
                    let text = "9" ^ sign ^ prefix ^ body ^ "9" in
                    line "of_substring" text (fun () -> Z.of_substring text ~pos:1 ~len:(String.length text - 2));
                    line "of_string_base" body (fun () -> Z.of_string_base base body)
                  end)
                [ ""; "-"; "+" ])
            [ false; true ])
        lengths)
    prefixes;
  (* zeros, short and past the stack's room, alone and before a digit *)
  List.iter (fun n -> List.iter read [ String.make n '0'; "-0x" ^ String.make n '0'; "-" ^ String.make n '0' ^ "1" ]) [ 1; 30; 5000; 17_000 ]
