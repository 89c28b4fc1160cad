(* Damage done to a marshalled form: flipped bytes, rewritten length fields
   and truncations, all within the number's own bytes, where its reader is
   the one that must cope.  The runtime's framing before them is left alone,
   except for the data length in the header when a truncation asks for it. *)

type t =
  | Flip of int * int  (** payload offset, xor mask *)
  | Set_length of int * int  (** index into the fixture's length fields, new value *)
  | Truncate of int * bool
      (** bytes to drop from the end; whether the header's data length is
          rewritten to match (otherwise the runtime refuses the data) *)

let to_string = function
  | Flip (off, mask) -> Printf.sprintf "flip byte %d by 0x%02x" off mask
  | Set_length (i, v) -> Printf.sprintf "length field %d := 0x%x" i v
  | Truncate (n, fix) -> Printf.sprintf "drop %d bytes%s" n (if fix then " and fix the header" else "")

(* Offset of the header's data length: after the 4-byte magic number. *)
let header_data_length = 4

let set_be32 b off v = Bytes.set_int32_be b off (Int32.of_int (v land 0xffffffff))

let apply (fx : Fixtures.fixture) muts =
  let b = Bytes.of_string fx.data in
  let payload_len = Bytes.length b - fx.payload in
  let drop = ref 0 and fix_header = ref false in
  List.iter
    (function
      | Flip (off, mask) ->
          let i = fx.payload + (off mod payload_len) in
          Bytes.set b i (Char.chr (Char.code (Bytes.get b i) lxor (1 + (mask mod 255))))
      | Set_length (i, v) ->
          let field = List.nth fx.length_fields (i mod List.length fx.length_fields) in
          if field + 4 <= payload_len then set_be32 b (fx.payload + field) v
      | Truncate (n, fix) ->
          drop := max !drop (1 + (n mod payload_len));
          fix_header := !fix_header || fix)
    muts;
  let kept = Bytes.length b - !drop in
  if !fix_header then begin
    let data_len = Int32.to_int (Bytes.get_int32_be b header_data_length) in
    set_be32 b header_data_length (data_len - !drop);
    (* The data now ends inside the number while its header agrees.  No
       reader of marshalled data, the runtime's own included, is told where
       the data ends, so a field that the cut leaves short is read from the
       bytes after the data: here zeros, which no number's reader accepts,
       rather than whatever follows the string (on OCaml 5 a string at the
       top of the minor heap is followed by unmapped memory). *)
    Bytes.sub_string b 0 kept ^ String.make 8 '\000'
  end
  else Bytes.sub_string b 0 kept

(* Values a length field is rewritten to: around the true lengths, the
   boundaries of the field, and the size a peer library crashed on. *)
let interesting_lengths = [ 0; 1; 2; 3; 4; 11; 12; 0x7f; 0x100; 0xffff; 0x100000; 0x7fffffff; 0x80000000; 0xfffffffe; 0xffffffff ]

let gen =
  let open QCheck.Gen in
  let length_value = oneof [ oneofl interesting_lengths; int_bound 64; map (fun n -> n land 0xffffffff) int ] in
  let one =
    frequency
      [ (4, map2 (fun o m -> Flip (o, m)) nat (int_bound 254));
        (3, map2 (fun i v -> Set_length (i, v)) (int_bound 1) length_value);
        (1, map2 (fun n fix -> Truncate (n, fix)) nat bool) ]
  in
  list_size (int_range 1 4) one
