(* Helpers shared by the test suites: the framing of marshalled data,
   hexadecimal dumps, precision scoping and table runners. *)

(* [n] as 4 bytes, most significant first. *)
let be32 n = String.init 4 (fun i -> Char.chr ((n lsr (8 * (3 - i))) land 0xff))

(* The bytes of [s] as hexadecimal pairs, for failure messages. *)
let hex s = String.concat " " (List.init (String.length s) (fun i -> Printf.sprintf "%02x" (Char.code s.[i])))

(* ------------------------------------------------------------------------ *)
(* Marshalled data. *)

(* The runtime's header of small data: magic number, data length, objects,
   sizes in words on 32-bit and 64-bit targets.  (Marshal.header_size is
   only the least header length on OCaml 5.) *)
let header_size = 20

let with_header ~objects ~words32 ~words64 data =
  String.concat "" [ be32 0x8495A6BE; be32 (String.length data); be32 objects; be32 words32; be32 words64; data ]

let data_length s = Int32.to_int (String.get_int32_be s 4)
let data_part s = String.sub s header_size (data_length s)

(* The marshalled data of a value without the runtime's header. *)
let marshalled_body v = data_part (Marshal.to_string v [])

(* A custom block as the runtime frames it: code 0x18, the identifier and
   its NUL, the structure's [sizes] on 32-bit (4 bytes) and 64-bit (8 bytes)
   targets, then the kind's own bytes; without [sizes], the older framing,
   code 0x12 and no sizes. *)
let custom_block ?sizes identifier payload =
  match sizes with
  | Some (size32, size64) -> "\x18" ^ identifier ^ "\000" ^ be32 size32 ^ be32 0 ^ be32 size64 ^ payload
  | None -> "\x12" ^ identifier ^ "\000" ^ payload

(* Where the kind's own bytes begin in the [marshalled_body] of a number. *)
let payload_offset identifier = 1 + String.length identifier + 1 + 4 + 8

(* ------------------------------------------------------------------------ *)
(* Scoping and tables. *)

(* [f ()] with [cell] (a precision cell) holding [v], restored after. *)
let with_setting cell v f =
  let saved = !cell in
  cell := v;
  Fun.protect ~finally:(fun () -> cell := saved) f

(* One test case per row of a table of [(label, row)]. *)
let table name rows check = OUnit2.(name >::: List.map (fun (label, row) -> label >:: fun _ -> check row) rows)

(* ------------------------------------------------------------------------ *)
(* Moving blocks. *)

(* Garbage, minor collections and compactions between the steps of a loop
   over [count] kept values, so that their blocks move: [check i j] then
   reads value i, with another value j. *)
let after_moves count check =
  for i = 0 to count - 1 do
    ignore (Sys.opaque_identity (Array.make (i land 63) i));
    if i mod 499 = 0 then Gc.compact () else if i mod 31 = 0 then Gc.minor ();
    check i ((i * 7) mod count)
  done

(* Kept [values] read after their blocks moved, against twins made with
   them by [twin] (read back from marshalled data, say): each value marshals
   to the bytes it had and compares with another as their twins do, and
   [check msg x y x' y'] reads the pair and its twins further. *)
let kept_after_moves values ~twin check =
  let twins = Array.map twin values in
  let texts = Array.map (fun x -> Marshal.to_string x []) values in
  after_moves (Array.length values) (fun i j ->
      let msg = Printf.sprintf "value %d" i in
      let x = values.(i) and y = values.(j) in
      OUnit2.assert_equal ~msg ~printer:hex texts.(i) (Marshal.to_string x []);
      OUnit2.assert_equal ~msg (compare twins.(i) twins.(j)) (compare x y);
      check msg x y twins.(i) twins.(j))

(* Results made at every distance from the end of the minor heap (shifted
   by fillers of 1 to 23 words), many of them at its very end under a small
   minor heap, against the same results made once before: [cases] holds,
   for each case, its precision, the operations and their results made
   beforehand; [within prec f] runs [f] where [prec] is in force (for a
   default precision), and [same] compares two results. *)
let made_at_the_end_of_the_minor_heap ?(within = fun _ f -> f ()) cases same =
  for i = 0 to 20_000 do
    ignore (Sys.opaque_identity (Array.make (1 + (i mod 23)) 0));
    let prec, ops, expected = cases.(i mod Array.length cases) in
    let k = i mod Array.length ops in
    within prec (fun () ->
        OUnit2.assert_bool (Printf.sprintf "case %d at %d bits" i prec) (same expected.(k) (ops.(k) ())))
  done
