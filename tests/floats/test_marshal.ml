(* Marshalled floats: the exact bytes, round trips, the floats the form
   cannot hold, and the refusal of data the serializer cannot have written. *)

open OUnit2
open Support

(* The custom block of one float: code 0x18, the identifier and its NUL,
   the structure's sizes on 32-bit (16) and 64-bit (24) targets, then the
   precision, the text's length and the text. *)
let block ~prec text = custom_block ~sizes:(16, 24) "Numbra.F.t" (be32 prec ^ be32 (String.length text) ^ text)

(* Marshalled data holding [body] alone, with the runtime's header: one
   object of 6 words on 32-bit and 5 on 64-bit targets (header, operations
   pointer, structure).  The reader trusts these sizes: a smaller one makes
   it write the structure past the block it reserved. *)
let with_header body = with_header ~objects:1 ~words32:6 ~words64:5 body

let read s : F.t = Marshal.from_string s 0

let test_exact_bytes _ =
  List.iter
    (fun (x, text) -> assert_equal ~printer:hex (block ~prec:128 text) (marshalled_body x))
    [ (F.zero, "0.@00000000");
      (F.from_int 1, "0.1@00000001");
      (F.from_int 255, "0.ff@00000002");
      (F.from_float 0.5, "0.8@00000000");
      (F.from_float (1. /. 256.), "0.1@ffffffff");
      (F.from_float (-1.5), "-0.18@00000001") ];
  assert_equal ~printer:hex (block ~prec:64 "0.1@00000001") (marshalled_body (with_prec 53 (fun () -> F.from_int 1)))

let test_round_trips _ =
  let values =
    [ F.zero;
      F.create 1000;
      F.from_int 1;
      F.from_float (-1.5);
      F.from_float (1. /. 256.);
      F.from_float 1e-300;
      F.from_float max_float;
      with_prec 53 (fun () -> F.from_float 0.1);
      with_prec 3000 (fun () -> F.from_q (Q.from_si (-1) 3));
      F.random2 500 (-8) 1000;
      F.inv (F.from_int 3);
      F.sub (F.inv (F.from_int (-7))) (F.from_string "1e-30");
      F.from_string "1e-1000000" ]
  in
  let back : F.t list = Marshal.from_string (Marshal.to_string values []) 0 in
  List.iter2
    (fun x y ->
      assert_float x y;
      assert_equal ~msg:(F.to_string x) (precision x) (precision y))
    values back;
  (* A float beside a rational and an integer. *)
  let f, q, z = Marshal.from_string (Marshal.to_string (F.from_float 2.5, Q.from_si 1 3, Z.from_int 7) []) 0 in
  assert_float (F.from_float 2.5) f;
  assert_equal "1/3" (Q.to_string q);
  assert_equal "7" (Z.to_string z)

(* The base-16 exponent's word holds -2^31 .. 2^31 - 1, the precision's
   2^32 - 1: floats beyond either are refused when marshalled. *)
let test_unwritable _ =
  let refused = Invalid_argument "output_value: abstract value (Custom)" in
  let round_trips x = assert_float x (read (Marshal.to_string x [])) in
  List.iter round_trips
    [ F.from_string_base 16 "0.1@7fffffff"; F.from_string_base 16 "0.1@-80000000"; F.create (0x1_0000_0000 - 64) ];
  List.iter
    (fun x -> assert_raises refused (fun () -> Marshal.to_string x []))
    [ F.from_string_base 16 "1@7fffffff";
      F.from_string_base 16 "0.01@-80000000";
      F.from_string "1e5000000000000";
      F.create (0x1_0000_0000 - 63) ];
  (* Inside a structure, and after a value that was written. *)
  assert_raises refused (fun () -> Marshal.to_string [ F.from_int 1; F.from_string_base 16 "1@7fffffff" ] []);
  (* Such floats still compare like any other. *)
  let big = F.from_string_base 16 "1@7fffffff" in
  assert_bool "compare" (compare big (F.from_int 1) > 0 && big = F.from_string_base 16 "1@7fffffff")

let unreadable = Failure "Numbra.F.t: unreadable float"

let test_reading _ =
  (* Forms the serializer writes on other targets or never writes. *)
  List.iter
    (fun (prec, text, expected, expected_prec) ->
      let x = read (with_header (block ~prec text)) in
      assert_float ~msg:text expected x;
      assert_equal ~msg:text expected_prec (precision x))
    [ (128, "0.1@ffffffff", F.from_float (1. /. 256.), 128);
      (96, "-0.18@00000001", F.from_float (-1.5), 128);
      (1, "0.1@00000001", F.from_int 1, 64);
      (64, "0.@12345678", F.zero, 64);
      (64, "-0.@00000000", F.zero, 64);
      (64, "0.1@80000000", F.from_string_base (-16) "0.1@-2147483648", 64) ];
  List.iter
    (fun (prec, text) -> assert_raises ~msg:text unreadable (fun () -> read (with_header (block ~prec text))))
    [ (0, "0.1@00000001");
      (128, "");
      (128, "0.1@0000001");
      (128, "1.1@00000001");
      (128, "0,1@00000001");
      (128, "0.1#00000001");
      (128, "0.1@0000000g");
      (128, "0.A@00000001");
      (* A leading zero would let the exponent leave the word: -2^31 - 1. *)
      (128, "0.01@80000000");
      (128, "0.1 @0000001");
      (128, "0.\0001@00000001");
      (128, "--0.1@00000001");
      (128, "+0.1@00000001");
      (* More digits than a float of 64 bits has. *)
      (64, "0." ^ String.make 50 '1' ^ "@00000001") ];
  (* Lengths no float of the precision has are refused before anything is
     read: the data here ends right after the length. *)
  List.iter
    (fun (prec, len) ->
      let body = custom_block ~sizes:(16, 24) "Numbra.F.t" (be32 prec ^ be32 len) in
      assert_raises unreadable (fun () -> read (with_header body)))
    [ (128, 0); (128, 10); (128, 63); (128, 0x7FFF_FFFF); (128, -1); (-1, 12) ]

let suite =
  "marshal"
  >::: [ "exact bytes" >:: test_exact_bytes;
         "round trips" >:: test_round_trips;
         "unwritable floats" >:: test_unwritable;
         "reading" >:: test_reading ]
