(* Fixed cases: lowest terms, conversions, text forms, printers and hashes. *)

open OUnit2
module NQ = Numbra.Q
module NQ2 = Numbra.Q2
module NZ = Numbra.Z

let z = NZ.from_int
let q n d = NQ.from_si n d

let assert_parts ?msg (num, den) r =
  assert_equal ?msg ~printer:(fun s -> s) (num ^ "/" ^ den) (Oracle.show r)

(* Every way of making a rational gives it in lowest terms. *)
let lowest_terms =
  [ ("create", NQ.create (), ("0", "1"));
    ("zero", NQ.zero, ("0", "1"));
    ("from_si 6 4", q 6 4, ("3", "2"));
    ("from_si -6 4", q (-6) 4, ("-3", "2"));
    ("from_si 0 5", q 0 5, ("0", "1"));
    ("from_si 0 0", q 0 0, ("0", "1"));
    ("from_si 1 -2", q 1 (-2), ("1", "18446744073709551614"));
    ("from_si 4 -2", q 4 (-2), ("2", "9223372036854775807"));
    ("from_si min_int 2", q min_int 2, ("-2305843009213693952", "1"));
    ("from_int -3", NQ.from_int (-3), ("-3", "1"));
    ("from_z -7", NQ.from_z (z (-7)), ("-7", "1"));
    ("from_zs 1 6", NQ.from_zs (z 1) (z 6), ("1", "6"));
    ("from_zs -4 -6", NQ.from_zs (z (-4)) (z (-6)), ("2", "3"));
    ("from_zs 4 -6", NQ.from_zs (z 4) (z (-6)), ("-2", "3"));
    ("from_zs 0 -6", NQ.from_zs (z 0) (z (-6)), ("0", "1"));
    ("from_float 0.75", NQ.from_float 0.75, ("3", "4"));
    ("from_float -0.0", NQ.from_float (-0.0), ("0", "1"));
    ("from_float 0.1", NQ.from_float 0.1, ("3602879701896397", "36028797018963968"));
    ("from_float 2^70", NQ.from_float (ldexp 1.0 70), ("1180591620717411303424", "1"));
    ("from_float tiniest", NQ.from_float 5e-324, ("1", NZ.to_string (NZ.pow_ui (z 2) 1074)));
    ("2 / 4", NQ.div (NQ.from_int 2) (NQ.from_int 4), ("1", "2"));
    ("1/6 + 1/3", NQ.add (q 1 6) (q 1 3), ("1", "2"));
    ("1/2 - 1/2", NQ.sub (q 1 2) (q 1 2), ("0", "1"));
    ("2/3 * 3/2", NQ.mul (q 2 3) (q 3 2), ("1", "1"));
    ("-3/4 * 0", NQ.mul (q (-3) 4) NQ.zero, ("0", "1"));
    ("neg 1/2", NQ.neg (q 1 2), ("-1", "2"));
    ("inv -2/3", NQ.inv (q (-2) 3), ("-3", "2"));
    ("abs -5/7", NQ.abs (q (-5) 7), ("5", "7"));
    ("one", NQ.one, ("1", "1"));
    ("minus_one", NQ.minus_one, ("-1", "1")) ]

let test_lowest_terms _ = List.iter (fun (msg, r, parts) -> assert_parts ~msg parts r) lowest_terms

let test_parts_are_fresh _ =
  let r = q (-3) 2 in
  let num = NQ.get_num r and den = NQ.get_den r in
  assert_equal "-3" (NZ.to_string num);
  assert_equal "2" (NZ.to_string den);
  Numbra.Z2.add num num (z 100);
  Numbra.Z2.add den den (z 100);
  assert_parts ("-3", "2") r

let test_to_float _ =
  List.iter
    (fun (msg, r, expected) -> assert_equal ~msg ~printer:(Printf.sprintf "%h") expected (NQ.to_float r))
    [ ("3/4", q 3 4, 0.75);
      ("-3/4", q (-3) 4, -0.75);
      (* The nearest double to a tenth lies above it: truncation gives the one below. *)
      ("1/10", q 1 10, Float.pred 0.1);
      ("-1/10", q (-1) 10, Float.succ (-0.1));
      ("1/3", q 1 3, 1. /. 3.);
      ("2^2000", NQ.from_z (NZ.pow_ui (z 2) 2000), infinity);
      ("-2^2000", NQ.from_z (NZ.neg (NZ.pow_ui (z 2) 2000)), neg_infinity);
      ("2^-2000", NQ.inv (NQ.from_z (NZ.pow_ui (z 2) 2000)), 0.0) ]

(* Comparisons: only the sign of [cmp] is fixed. *)
let test_comparisons _ =
  let sign n = compare n 0 in
  List.iter
    (fun (msg, expected, got) -> assert_equal ~msg ~printer:string_of_int expected (sign got))
    [ ("1/3 < 1/2", -1, NQ.cmp (q 1 3) (q 1 2));
      ("2/4 = 1/2", 0, NQ.cmp (NQ.div (NQ.from_int 2) (NQ.from_int 4)) (q 1 2));
      ("from_int 3 = 3/1", 0, NQ.cmp (NQ.from_int 3) (q 3 1));
      ("polymorphic 5/2 > 1/3", 1, compare (q 5 2) (q 1 3));
      ("polymorphic -1 < 0", -1, compare NQ.minus_one NQ.zero);
      ("cmp_ui 1/2 2 4", 0, NQ.cmp_ui (q 1 2) 2 4);
      ("cmp_ui 1/2 1 3", 1, NQ.cmp_ui (q 1 2) 1 3);
      ("cmp_ui -1 0 1", -1, NQ.cmp_ui NQ.minus_one 0 1);
      (* -1 reads as 2^64 - 1 *)
      ("cmp_ui 2^70 -1 1", 1, NQ.cmp_ui (NQ.from_float (ldexp 1.0 70)) (-1) 1);
      ("cmp_ui 2^60 -1 1", -1, NQ.cmp_ui (NQ.from_float (ldexp 1.0 60)) (-1) 1);
      ("sgn -1/2", -1, NQ.sgn (q (-1) 2));
      ("sgn 0", 0, NQ.sgn NQ.zero);
      ("sgn 7/2", 1, NQ.sgn (q 7 2)) ];
  assert_bool "polymorphic equality of 2/4 and 1/2" (NQ.div (NQ.from_int 2) (NQ.from_int 4) = q 1 2);
  assert_bool "is_zero 0" (NQ.is_zero (NQ.create ()));
  assert_bool "is_zero 1/2" (not (NQ.is_zero (q 1 2)));
  assert_bool "equal" (NQ.equal (NQ.from_zs (z 1) (z 6)) (q 1 6))

let test_operators _ =
  let open NQ.Operators in
  let table = [ (q 1 3, q 1 2); (q 1 2, q 1 2); (q 1 2, q 1 3); (q (-1) 2, q 1 2) ] in
  List.iter
    (fun (a, b) ->
      let c = NQ.cmp a b in
      let msg = Oracle.show a ^ " " ^ Oracle.show b in
      assert_equal ~msg (c < 0) (a </ b);
      assert_equal ~msg (c <= 0) (a <=/ b);
      assert_equal ~msg (c = 0) (a =/ b);
      assert_equal ~msg (c >= 0) (a >=/ b);
      assert_equal ~msg (c > 0) (a >/ b);
      assert_equal ~msg (c <> 0) (a <>/ b))
    table;
  assert_parts ("1", "2") (NQ.add (q 1 3) (q 1 6));
  assert_parts ("1", "6") (NQ.sub (q 1 3) (q 1 6));
  assert_parts ("1", "18") (NQ.mul (q 1 3) (q 1 6));
  assert_parts ("2", "1") (NQ.div (q 1 3) (q 1 6))

(* Text: the integer alone when the denominator is 1, except for [output]. *)
let written_by_output r =
  let file = Filename.temp_file "rationals" ".txt" in
  let ch = open_out file in
  NQ.output ch r;
  Printf.fprintf ch " %a" NQ.output r;
  close_out ch;
  let ch = open_in file in
  let text = input_line ch in
  close_in ch;
  Sys.remove file;
  text

let test_text _ =
  let sixth = q 1 6 in
  let huge = NQ.from_zs (NZ.pow_ui (z 10) 40) (NZ.pow_ui (z 3) 30) in
  List.iter
    (fun (r, to_string, output) ->
      let show = Fun.id in
      assert_equal ~printer:show to_string (NQ.to_string r);
      assert_equal ~printer:show (output ^ " " ^ output) (written_by_output r);
      assert_equal ~printer:show to_string (Printf.sprintf "%a" NQ.sprintf r);
      assert_equal ~printer:show to_string (Format.asprintf "%a" NQ.print r))
    [ (NQ.one, "1", "1/1");
      (NQ.zero, "0", "0/1");
      (NQ.from_int 3, "3", "3/1");
      (sixth, "1/6", "1/6");
      (NQ.neg sixth, "-1/6", "-1/6");
      (huge, "10000000000000000000000000000000000000000/205891132094649",
       "10000000000000000000000000000000000000000/205891132094649") ];
  assert_equal "[1/6]" (Printf.sprintf "[%a]" NQ.sprintf sixth)

(* [to_string] tells an integer by its denominator's value, even when the
   shared [Z.one] has been changed in place. *)
let test_to_string_with_changed_one _ =
  Numbra.Z2.add NZ.one NZ.one NZ.one;
  let restore () = Numbra.Z2.from_int NZ.one 1 in
  Fun.protect ~finally:restore (fun () ->
      assert_equal ~printer:Fun.id "1/2" (NQ.to_string (q 1 2));
      assert_equal ~printer:Fun.id "3" (NQ.to_string (NQ.from_int 3)))

(* The hash the runtime mixes is (n mod p) xor (d mod p), p = 2^32 - 5; a
   32-bit integer holding the same word hashes alike. *)
let test_hashes _ =
  List.iter
    (fun (msg, r, word) -> assert_equal ~msg ~printer:string_of_int (Hashtbl.hash word) (Hashtbl.hash r))
    [ ("0", NQ.zero, 1l);
      ("1", NQ.one, 0l);
      ("-1", NQ.minus_one, 0xfffffffbl);
      ("1/2", q 1 2, 3l);
      ("5", NQ.from_int 5, 4l);
      ("p", NQ.from_z (NZ.from_string "4294967291"), 1l) ];
  assert_bool "k/1 and the integer k hash apart" (Hashtbl.hash (NQ.from_int 5) <> Hashtbl.hash (z 5));
  assert_equal (Hashtbl.hash (q 1 2)) (Hashtbl.hash (NQ.div (NQ.from_int 2) (NQ.from_int 4)))

(* In place, the destination also an operand. *)
let test_in_place _ =
  let r = q 1 2 in
  NQ2.add r r (q 1 3);
  assert_parts ("5", "6") r;
  NQ2.sub r r r;
  assert_parts ("0", "1") r;
  let r = q 2 3 in
  NQ2.mul r r r;
  assert_parts ("4", "9") r;
  NQ2.div r (q 1 3) r;
  assert_parts ("3", "4") r;
  let r = NQ.create () in
  NQ2.add r (q 1 2) (q 1 2);
  assert_bool "fresh and in-place sums agree" (NQ.equal r (NQ.add (q 1 2) (q 1 2)))

let suite =
  "cases"
  >::: [ "lowest terms" >:: test_lowest_terms;
         "numerator and denominator are fresh" >:: test_parts_are_fresh;
         "to_float truncates" >:: test_to_float;
         "comparisons" >:: test_comparisons;
         "operators" >:: test_operators;
         "text and printers" >:: test_text;
         "to_string with a changed Z.one" >:: test_to_string_with_changed_one;
         "hashes" >:: test_hashes;
         "in place" >:: test_in_place ]
