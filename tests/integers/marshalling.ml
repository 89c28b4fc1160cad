(* The integer kind's custom operations: its marshalled bytes, reading back
   (also from the older framing), hashing, polymorphic comparison, and a
   reader that refuses damaged data instead of crashing. *)

open OUnit2
open Support
open Common

(* The custom block as OCaml 4.13 frames it: code 0x18, the identifier, the
   sizes on 32-bit (4 bytes) and 64-bit (8 bytes) targets, then our length
   and base-16 text. *)
let framed text = custom_block ~sizes:(12, 16) "Numbra.Z.t" (be32 (String.length text) ^ text)

(* The same in the older framing without sizes, with a marshal header of
   one object of 5 words on 32-bit and 4 words on 64-bit targets (header,
   operations pointer, structure). *)
let old_framed text =
  with_header ~objects:1 ~words32:5 ~words64:4 (custom_block "Numbra.Z.t" (be32 (String.length text) ^ text))

(* OCaml 5 no longer reads the older framing: its reader refuses the block
   before ours sees it. *)
let reads_old_framing = Scanf.sscanf Sys.ocaml_version "%d" (fun major -> major < 5)

let assert_old_framing_refused read =
  match read () with
  | _ -> assert_failure "the older framing read back"
  | exception Failure _ -> ()
let marshal (x : NZ.t) = Marshal.to_string x []
let unmarshal s : NZ.t = Marshal.from_string s 0

let exact_bytes =
  table "exact bytes"
    [ ("0", (NZ.zero, "0")); ("-255", (z "-255", "-ff")); ("2^64", (two_to 64, "1" ^ String.make 16 '0')) ]
    (fun (x, text) ->
      let s = marshal x in
      assert_equal ~printer:String.escaped (framed text) (data_part s);
      assert_equal ~msg:"objects, 32-bit words, 64-bit words" ~printer:String.escaped
        (be32 1 ^ be32 5 ^ be32 4) (String.sub s 8 12))

(* The serializer writes the digits straight from the limbs; they must be
   GMP's own base-16 text, byte for byte: every count of digits in the top
   limb, both signs, and texts longer than its 4 KB buffer. *)
let digits_as_gmp_writes =
  "digits as mpz_get_str writes them"
  >:: fun _ ->
  List.iter
    (fun bits ->
      List.iter
        (fun x ->
          assert_equal ~printer:String.escaped ~msg:(NZ.to_string x)
            (framed (NZ.to_string_base 16 x))
            (data_part (marshal x)))
        [ NZ.sub_ui (two_to bits) 1; NZ.neg (two_to bits); NZ.add_ui (two_to bits) 0xabc ])
    (List.init 70 (fun i -> i + 1) @ [ 127; 128; 129; 4095 * 4; 4096 * 4; (4096 * 4) + 4; 100_003 ])

let big_values =
  let huge = NZ.sub_ui (NZ.pow_ui (z "10") 4000) 1 in
  [ NZ.zero; z "-1"; two_to 64; NZ.neg (two_to 64); huge; NZ.neg huge; NZ.mul huge (two_to 333) ]

let round_trips =
  "round trips"
  >:: fun _ ->
  List.iter
    (fun x ->
      let y = unmarshal (marshal x) in
      assert_z x y;
      assert_equal ~msg:"polymorphic equality" true (x = y);
      assert_int ~msg:"hash" (Hashtbl.hash x) (Hashtbl.hash y))
    big_values;
  (* Sharing survives, and integers inside a structure read back. *)
  let x = two_to 100 in
  let a, b, n = (Marshal.from_string (Marshal.to_string (x, x, 5) []) 0 : NZ.t * NZ.t * int) in
  assert_bool "shared" (a == b);
  assert_z x a;
  assert_int 5 n

let old_framing =
  table "older framing reads back"
    [ ("0", ("0", NZ.zero)); ("-ff", ("-ff", z "-255")); ("upper case", ("-FF", z "-255"));
      ("2^64", ("1" ^ String.make 16 '0', two_to 64)) ]
    (fun (text, expected) ->
      if reads_old_framing then assert_z expected (unmarshal (old_framed text))
      else assert_old_framing_refused (fun () -> unmarshal (old_framed text)))

(* The runtime mixes the custom hash's 32 bits as it mixes an [Int32]'s, so
   [Hashtbl.hash] reveals the custom hash value. *)
let hash_values =
  table "hash"
    [ ("-1", (z "-1", 4294967290)); ("4294967291", (z "4294967291", 0)); ("2^32", (two_to 32, 5));
      ("-4294967291 * 2^100", (NZ.mul (z "-4294967291") (two_to 100), 0)); ("7", (z "7", 7)) ]
    (fun (x, h) -> assert_int (Hashtbl.hash (Int32.of_int h)) (Hashtbl.hash x))

let equal_values_hash_alike =
  "equal values hash alike"
  >:: fun _ ->
  (* The same value with more digit storage behind it. *)
  let x = NZ2.copy (two_to 10000) in
  NZ2.sub x x (NZ.sub (two_to 10000) (z "-12345"));
  assert_z (z "-12345") x;
  assert_int (Hashtbl.hash (z "-12345")) (Hashtbl.hash x)

let polymorphic_compare =
  "polymorphic comparison"
  >:: fun _ ->
  let values = [ z "5"; z "3"; NZ.neg (two_to 200); two_to 64; z "-1"; NZ.zero; two_to 63 ] in
  let ours = List.map NZ.to_string (List.sort compare values) in
  let oracle = List.map Zarith.to_string (List.sort Zarith.compare (List.map to_zarith values)) in
  assert_equal ~printer:(String.concat " ") oracle ours;
  assert_bool "5 after 3" (compare (z "5") (z "3") > 0)

(* A damaged custom block, placed in a buffer whose tail is [padding], so
   that a length running past the data still reads only bytes we own. *)
let read_padded ?(padding = 100_000) s =
  let b = Bytes.make (String.length s + padding) '\000' in
  Bytes.blit_string s 0 b 0 (String.length s);
  (Marshal.from_bytes b 0 : NZ.t)

let with_data_length s n = be32 0x8495a6be ^ be32 n ^ String.sub s 8 (String.length s - 8)
let unreadable = Failure "Numbra.Z.t: unreadable integer"

let damaged_texts =
  table "damaged text fails"
    [ ("empty", ""); ("stray letter", "fg"); ("sign alone", "-"); ("NUL inside", "1\0002"); ("sign inside", "1-2") ]
    (fun text ->
      let s = marshal NZ.zero in
      let forged = String.sub s 0 header_size ^ framed text in
      assert_raises unreadable (fun () -> read_padded (with_data_length forged (String.length forged - header_size)));
      if reads_old_framing then assert_raises unreadable (fun () -> unmarshal (old_framed text))
      else assert_old_framing_refused (fun () -> unmarshal (old_framed text)))

(* Cut a long integer's data at every byte of its block and declare the cut
   length in the header: the reader runs into the zero padding and fails. *)
let truncated =
  "truncated data fails"
  >:: fun _ ->
  let s = marshal (NZ.neg (NZ.pow_ui (z "7") 2000)) in
  let total = String.length s in
  (* A cut right after the header would read the padding as a host integer. *)
  for cut = header_size + 1 to total - 1 do
    let t = with_data_length (String.sub s 0 cut) (cut - header_size) in
    match read_padded t with
    | _ -> assert_failure (Printf.sprintf "cut at %d read back" cut)
    | exception Failure _ -> ()
  done;
  (* Without the forged header, the runtime sees the data is short. *)
  assert_raises (Invalid_argument "Marshal.from_bytes") (fun () -> unmarshal (String.sub s 0 (total - 1)))

(* Replace each byte of our part of the block (the low half of the length,
   the text) by a few telling values: every outcome is an integer or a
   Failure, never a crash. *)
let corrupted =
  "corrupted data reads or fails"
  >:: fun _ ->
  let s = marshal (NZ.from_string_base 16 "-123456789abcdef0123456789") in
  let text_start = String.length s - 26 in
  let low_length = text_start - 2 in
  let outcomes = ref (0, 0) in
  for i = low_length to String.length s - 1 do
    List.iter
      (fun c ->
        let b = Bytes.of_string s in
        Bytes.set b i c;
        match read_padded (Bytes.to_string b) with
        | x ->
            ignore (NZ.to_string x);
            outcomes := (fst !outcomes + 1, snd !outcomes)
        | exception Failure _ -> outcomes := (fst !outcomes, snd !outcomes + 1))
      [ '\000'; '\255'; '0'; 'F'; 'g'; '-'; ' '; '\x1a' ]
  done;
  let read, failed = !outcomes in
  assert_bool "some damage still reads" (read > 0);
  assert_bool "some damage fails" (failed > 0)

let tests =
  "marshalling and hashing"
  >::: [ exact_bytes; digits_as_gmp_writes; round_trips; old_framing; hash_values; equal_values_hash_alike; polymorphic_compare;
         damaged_texts; truncated; corrupted ]
