(* Marshalled rationals: the exact bytes, the older framing, round trips and
   the refusal of data the serializer cannot have written. *)

open OUnit2
open Common
module NQ = Numbra.Q
module NZ = Numbra.Z

(* Marshalled data of one rational whose numerator and denominator texts are
   given: the runtime's header, then the custom block.  The runtime frames a
   custom block with code 0x18, the identifier and its NUL, and the sizes of
   the structure on 32-bit and 64-bit targets; the older code 0x12 has no
   sizes. *)
let marshalled ?(sized = true) texts =
  let payload = String.concat "" (List.map (fun text -> be32 (String.length text) ^ text) texts) in
  let sizes = if sized then Some (24, 32) else None in
  with_header ~objects:1 ~words32:8 ~words64:6 (custom_block ?sizes "Numbra.Q.t" payload)

let read s : NQ.t = Marshal.from_string s 0

let test_exact_bytes _ =
  List.iter
    (fun (r, texts) -> assert_equal ~printer:hex (marshalled texts) (Marshal.to_string r []))
    [ (NQ.zero, [ "0"; "1" ]);
      (NQ.from_si (-255) 16, [ "-ff"; "10" ]);
      (NQ.from_si 1 (-1), [ "1"; "ffffffffffffffff" ]);
      (NQ.from_zs (NZ.from_string "-18446744073709551617") (NZ.from_int 3), [ "-10000000000000001"; "3" ]);
      (NQ.from_zs (NZ.from_int 7) (NZ.pow_ui (NZ.from_int 2) 8000), [ "7"; "1" ^ String.make 2000 '0' ]) ]

(* OCaml 5 no longer reads the older framing: its reader refuses the block
   before ours sees it. *)
let reads_old_framing = Scanf.sscanf Sys.ocaml_version "%d" (fun major -> major < 5)

let assert_old_framing_refused texts =
  match read (marshalled ~sized:false texts) with
  | _ -> assert_failure "the older framing read back"
  | exception Failure _ -> ()

let test_older_framing _ =
  List.iter
    (fun (texts, expected) ->
      if reads_old_framing then
        assert_equal ~printer:NQ.to_string ~cmp:NQ.equal expected (read (marshalled ~sized:false texts))
      else assert_old_framing_refused texts)
    [ ([ "0"; "1" ], NQ.zero);
      ([ "-ff"; "10" ], NQ.from_si (-255) 16);
      ([ String.make 500 'f'; "2" ], NQ.from_zs (NZ.pred (NZ.pow_ui (NZ.from_int 2) 2000)) (NZ.from_int 2)) ]

let test_round_trips _ =
  let big k = NZ.pow_ui (NZ.from_int k) 4000 in
  let values =
    [ NQ.zero;
      NQ.minus_one;
      NQ.from_si (-1) 3;
      NQ.from_zs (big 10) (NZ.add (big 3) NZ.one);
      NQ.from_zs (NZ.neg NZ.one) (big 7);
      NQ.from_zs (NZ.neg (big 11)) (NZ.from_int 13) ]
  in
  let back : NQ.t list = Marshal.from_string (Marshal.to_string values []) 0 in
  List.iter2
    (fun r r' ->
      let msg = String.sub (NQ.to_string r) 0 (min 40 (String.length (NQ.to_string r))) in
      assert_equal ~msg 0 (NQ.cmp r r');
      assert_equal ~msg 0 (compare r r');
      assert_equal ~msg (Hashtbl.hash r) (Hashtbl.hash r'))
    values back;
  (* Rationals beside integers in one structure. *)
  let pair = (NQ.from_si 22 7, NZ.from_int (-9)) in
  let q', z' = Marshal.from_string (Marshal.to_string pair []) 0 in
  assert_equal "22/7" (NQ.to_string q');
  assert_equal "-9" (NZ.to_string z')

let unreadable = "Numbra.Q.t: unreadable rational"
let not_lowest = "Numbra.Q.t: not a rational in lowest terms"

(* Pairs the serializer never writes, each refused with Failure. *)
let refused =
  [ ([ "1"; "0" ], not_lowest, "zero denominator");
    ([ "0"; "0" ], not_lowest, "zero over zero");
    ([ "1"; "-1" ], not_lowest, "negative denominator");
    ([ "-3"; "-2" ], not_lowest, "both negative");
    ([ "2"; "4" ], not_lowest, "common factor");
    ([ "0"; "2" ], not_lowest, "zero over two");
    ([ "xyz"; "1" ], unreadable, "unreadable numerator");
    ([ "1"; "g" ], unreadable, "unreadable denominator");
    ([ ""; "1" ], unreadable, "empty numerator");
    ([ "1"; "" ], unreadable, "empty denominator");
    ([ "1\0002"; "1" ], unreadable, "NUL inside a text") ]

let test_refused _ =
  List.iter
    (fun (texts, message, msg) ->
      assert_raises ~msg (Failure message) (fun () -> read (marshalled texts));
      if reads_old_framing then assert_raises ~msg (Failure message) (fun () -> read (marshalled ~sized:false texts))
      else assert_old_framing_refused texts)
    refused;
  Gc.full_major ();
  assert_equal "1/2" (NQ.to_string (read (marshalled [ "1"; "2" ])))

let suite =
  "marshalling"
  >::: [ "exact bytes" >:: test_exact_bytes;
         "older framing" >:: test_older_framing;
         "round trips" >:: test_round_trips;
         "refused data" >:: test_refused ]
