(* Marshalled rounded floats: the exact bytes, round trips, each kind read
   back as itself, and the refusal of data the serializer cannot have
   written. *)

open OUnit2
open Support

(* The custom block of one rounded float: code 0x18, the identifier and its
   NUL, the structure's sizes on 32-bit (16) and 64-bit (32) targets, then
   the precision, the text's length (unless another is given) and the
   text. *)
let block ?length ~prec text =
  let length = Option.value length ~default:(String.length text) in
  custom_block ~sizes:(16, 32) "Numbra.FR.t" (be32 prec ^ be32 length ^ text)

(* Marshalled data holding [body] alone, with the runtime's header: one
   object of 6 words (header, operations pointer, the structure). *)
let with_header body = with_header ~objects:1 ~words32:6 ~words64:6 body

let read s : FR.t = Marshal.from_string s 0

let test_exact_bytes _ =
  List.iter
    (fun (x, text) -> assert_equal ~printer:hex (block ~prec:53 text) (marshalled_body x))
    [ (fr 1., "0.10000000000000@1");
      (fr (-1.5), "-0.18000000000000@1");
      (fr (1. /. 256.), "0.10000000000000@-1");
      (fr 0., "0.00000000000000@0");
      (fr (-0.), "-0.00000000000000@0");
      (X.create 53 (), "@NaN@");
      (fr infinity, "@Inf@");
      (fr neg_infinity, "-@Inf@") ];
  assert_equal ~printer:hex (block ~prec:1 "0.1@1") (marshalled_body (X.from_si 1 FR.Round_nearest 1));
  assert_equal ~printer:hex (block ~prec:120 ("0.ff" ^ String.make 29 '0' ^ "@2")) (marshalled_body (FR.from_int 255))

let test_round_trips _ =
  let n = FR.Round_nearest in
  let values =
    [ FR.zero; FR.neg FR.zero; FR.create (); fr infinity; fr neg_infinity; fr 1e-300; fr (-.max_float);
      X.from_si 1 n (-1); X.from_si 2 n 3; FR.from_string "0.1"; X.div 3000 n (fr 1.) (fr (-3.));
      X.exp 100_000 n (fr 1.); X.div_2ui 64 n (fr 1.) 1_000_000_000; X.mul_2ui 64 n (fr 1.) 1_000_000_000;
      FR.urandomb 500 Numbra.Random.default_state; FR.from_z (Z.pow_ui (Z.from_int 7) 1000) ]
  in
  let back : FR.t list = Marshal.from_string (Marshal.to_string values []) 0 in
  List.iter2
    (fun x y ->
      let msg = fr_printer x in
      assert_fr ~msg x y;
      assert_equal ~msg (precision x) (precision y);
      assert_equal ~msg (is_negative_zero x) (is_negative_zero y))
    values back;
  assert_bool "negative zero" (is_negative_zero (List.nth back 1))

(* Each kind is found by its own identifier: an F and an FR of the same
   value come back as an F and an FR. *)
let test_kinds _ =
  let f, r, q, z = Marshal.from_string (Marshal.to_string (F.from_int 3, FR.from_int 3, Q.from_si 1 3, Z.from_int 3) []) 0 in
  assert_equal "3E0" (F.to_string f);
  assert_equal "3.000000000E0" (FR.to_string r);
  assert_equal "1/3" (Q.to_string q);
  assert_equal "3" (Z.to_string z);
  let starts_with prefix s = String.length s >= String.length prefix && String.sub s 0 (String.length prefix) = prefix in
  assert_bool "F" (starts_with "\x18Numbra.F.t\000" (marshalled_body f));
  assert_bool "FR" (starts_with "\x18Numbra.FR.t\000" (marshalled_body r))

let test_refused _ =
  (* The crafted block reads when it is sound. *)
  assert_fr (fr 1.5) (read (with_header (block ~prec:53 "0.18@1")));
  assert_fr (fr 1.5) (read (with_header (block ~prec:53 "1.8")));
  List.iter
    (fun (message, body) -> assert_raises ~msg:message (Failure ("Numbra.FR.t: " ^ message)) (fun () -> read (with_header body)))
    [ ("precision out of range", block ~prec:0 "0.1@1");
      ("impossible text length", block ~prec:53 "");
      ("impossible text length", block ~prec:53 ("0." ^ String.make 40 '1' ^ "@1"));
      ("impossible text length", block ~length:0xFFFFFFFF ~prec:53 "0.1@1");
      ("unreadable number", block ~prec:53 "0.1@1x");
      ("unreadable number", block ~prec:53 "0.1\000@1");
      ("unreadable number", block ~prec:53 "hello");
      ("unreadable number", block ~prec:53 "0.1@");
      (* A length running past the end of the data. *)
      ("unreadable number", block ~length:30 ~prec:53 "0.1@1") ]

let suite =
  "marshalling"
  >::: [ "exact bytes" >:: test_exact_bytes;
         "round trips" >:: test_round_trips;
         "kinds" >:: test_kinds;
         "refused" >:: test_refused ]
