(* Texts in Zarith's syntax, read by [Z.of_string] and written by
   [Z.to_string], against Zarith: texts of every length up to past the
   longest read on the stack, in the four bases with either case of prefix
   and digits, every sign, leading zeros, separators, and the largest
   digits at every length (which carry across the limbs); and the decimal
   text of the values around the limbs' boundaries. *)

open OUnit2
open Support

let prefixes = [ (10, [ "" ]); (16, [ "0x"; "0X" ]); (8, [ "0o"; "0O" ]); (2, [ "0b"; "0B" ]) ]
let lengths = List.init 70 (fun k -> k + 1) @ [ 100; 200; 1000; 4031; 4032; 4033; 5000; 17_000 ]

(* Digits of a base: random ones from [state] (the first possibly 0), or all
   the largest digit. *)
let digits state base length ~largest =
  let upper = Random.State.bool state in
  String.init length (fun _ ->
      let d = if largest then base - 1 else Random.State.int state base in
      let c = "0123456789abcdef".[d] in
      if upper then Char.uppercase_ascii c else c)

let read_both text =
  let ours = match NZ.of_string text with x -> Ok (to_zarith x) | exception Invalid_argument m -> Error m in
  let theirs = match Zarith.of_string text with x -> Ok x | exception Invalid_argument _ -> Error "" in
  match (ours, theirs) with
  | Ok a, Ok b -> assert_equal ~msg:text ~cmp:Zarith.equal ~printer:Zarith.to_string b a
  | Error m, Error _ -> assert_equal ~msg:text ~printer:Fun.id "Numbra.Z.of_string: invalid digit" m
  | Ok _, Error _ -> assert_failure (text ^ ": read, where Zarith refuses it")
  | Error m, Ok _ -> assert_failure (text ^ ": refused (" ^ m ^ "), where Zarith reads it")

let of_string_table =
  "of_string of every length, base and sign"
  >:: fun _ ->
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
                  List.iter (fun prefix -> read_both (sign ^ prefix ^ body)) prefixes;
                  (* separators, and a character past the digits *)
                  if length <= 70 then begin
                    let cut = Random.State.int state length in
                    let prefix = List.hd prefixes in
                    read_both (sign ^ prefix ^ String.sub body 0 (cut + 1) ^ "_" ^ String.sub body (cut + 1) (length - cut - 1));
                    read_both (sign ^ prefix ^ body ^ (if base = 16 then "g" else "a"));
                    read_both (sign ^ prefix ^ body ^ "\000")
                  end)
                [ ""; "-"; "+" ])
            [ false; true ])
        lengths)
    prefixes;
  (* zeros, short and past the stack's room, alone and before a digit *)
  List.iter
    (fun n -> List.iter read_both [ String.make n '0'; "-0x" ^ String.make n '0'; "-" ^ String.make n '0' ^ "1" ])
    [ 1; 30; 5000; 17_000 ]

let to_string_table =
  "to_string around the limbs' boundaries"
  >:: fun _ ->
  let around k = List.map (fun d -> Zarith.add (pow2 k) (Zarith.of_int d)) [ -1; 0; 1 ] in
  let tens = List.concat_map (fun k -> let t = Zarith.pow (Zarith.of_int 10) k in [ Zarith.pred t; t ]) [ 1; 18; 19; 20 ] in
  let magnitudes = Zarith.zero :: Zarith.one :: tens @ List.concat_map around [ 62; 63; 64; 128 ] in
  List.iter
    (fun m ->
      List.iter
        (fun v ->
          let x = of_zarith v in
          assert_equal ~printer:Fun.id (Zarith.to_string v) (NZ.to_string x);
          assert_equal ~printer:Fun.id (Zarith.format "%x" v) (NZ.to_string_base 16 x))
        [ m; Zarith.neg m ])
    magnitudes

let tests = "texts" >::: [ of_string_table; to_string_table ]
