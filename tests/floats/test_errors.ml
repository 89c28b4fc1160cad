(* Every input that GMP mishandles raises an exception before GMP sees it. *)

open OUnit2
open Support

let one = F.from_int 1

(* [f ()] raises Invalid_argument naming [op], then saying what was wrong. *)
let raises_invalid op f =
  match ignore (Sys.opaque_identity (f ())) with
  | () -> assert_failure (op ^ ": nothing raised")
  | exception Invalid_argument m ->
      let prefix = op ^ ": " in
      let n = String.length prefix in
      if not (String.length m > n && String.sub m 0 n = prefix) then
        assert_failure (Printf.sprintf "expected %s..., got %s" prefix m)

(* [f ()] raises Invalid_argument for the default precision [p], which [op]
   read. *)
let raises_bad_default op p f =
  let expected =
    Printf.sprintf "Numbra.F.default_prec: %d is not a precision (1 to %d); read by %s" p
      (if Sys.int_size > 32 then (0x7FFF_FFFF - 4) * 64 else max_int) op
  in
  match ignore (Sys.opaque_identity (f ())) with
  | () -> assert_failure (op ^ ": nothing raised")
  | exception Invalid_argument m -> assert_equal ~printer:Fun.id expected m

(* Below 1 or beyond what GMP's precision field counts; negative precisions
   stand for huge unsigned words. *)
let bad_precisions = [ 0; -1; -64; min_int; max_int; 1 lsl 40 ]

(* The largest precision GMP can count needs 16 GiB of limbs, more than a
   quarter of the memory of the machines this runs on. *)
let huge_precision = (0x7FFF_FFFF - 4) * 64

let test_precisions _ =
  List.iter
    (fun p ->
      raises_invalid "Numbra.F.create" (fun () -> F.create p);
      raises_invalid "Numbra.F.random2" (fun () -> F.random2 p 1 1);
      raises_invalid "Numbra.F.urandomb" (fun () -> F.urandomb Numbra.Random.default_state p))
    bad_precisions;
  assert_raises Out_of_memory (fun () -> F.create huge_precision);
  assert_raises Out_of_memory (fun () -> F.urandomb Numbra.Random.default_state huge_precision)

(* A default precision the primitives cannot use is refused by every
   operation that reads it, as the cell's fault, naming the operation. *)
let test_bad_default_precision _ =
  let x = F.from_int 3 and two = F.from_int 2 in
  List.iter
    (fun p ->
      with_prec p (fun () ->
          List.iter
            (fun (op, f) -> raises_bad_default ("Numbra.F." ^ op) p f)
            [ ("from_z", fun () -> F.from_z Z.one);
              ("from_q", fun () -> F.from_q Q.one);
              ("from_int", fun () -> F.from_int 1);
              ("from_float", fun () -> F.from_float 1.);
              ("add", fun () -> F.add x x);
              ("sub", fun () -> F.sub x x);
              ("mul", fun () -> F.mul x x);
              ("div", fun () -> F.div x x);
              ("inv", fun () -> F.inv x);
              ("reldiff", fun () -> F.reldiff x x);
              ("add_ui", fun () -> F.add_ui x 1);
              ("sub_ui", fun () -> F.sub_ui x 1);
              ("mul_ui", fun () -> F.mul_ui x 1);
              ("div_ui", fun () -> F.div_ui x 1);
              ("ui_sub", fun () -> F.ui_sub 1 x);
              ("ui_div", fun () -> F.ui_div 1 x);
              ("neg", fun () -> F.neg x);
              ("abs", fun () -> F.abs x);
              ("floor", fun () -> F.floor x);
              ("ceil", fun () -> F.ceil x);
              ("trunc", fun () -> F.trunc x) ];
          (* The text form copies its operand at the current precision. *)
          raises_bad_default "Numbra.F.abs" p (fun () -> F.to_string x);
          (* Texts keep the start-up precision. *)
          assert_bool "from_string" (F.cmp two (F.from_string "2") = 0)))
    [ 0; -1; max_int ]

let test_division_by_zero _ =
  let zero = F.create 500 in
  List.iter
    (fun (name, f) -> assert_raises ~msg:name Division_by_zero (fun () -> ignore (f ())))
    [ ("div", fun () -> F.div one F.zero);
      ("div, zero of another precision", fun () -> F.div one zero);
      ("div_ui", fun () -> F.div_ui one 0);
      ("ui_div", fun () -> F.ui_div 1 F.zero);
      ("inv", fun () -> F.inv F.zero);
      (* The divisor is tested before the precision. *)
      ("div, bad precision", fun () -> with_prec 0 (fun () -> F.div one F.zero)) ]

let test_from_float _ =
  List.iter (fun x -> raises_invalid "Numbra.F.from_float" (fun () -> F.from_float x)) [ nan; infinity; neg_infinity; -.nan ]

let test_text_bases _ =
  List.iter
    (fun base -> raises_invalid "Numbra.F.to_string_base_digits" (fun () -> F.to_string_base_digits base 10 one))
    [ 0; 1; -1; 63; -37; max_int; min_int ];
  (* Zero too: the digits are asked for before the sign is looked at. *)
  raises_invalid "Numbra.F.to_string_base_digits" (fun () -> F.to_string_base_digits 1 10 F.zero);
  List.iter
    (fun base -> raises_invalid "Numbra.F.from_string_base" (fun () -> F.from_string_base base "1"))
    [ 0; 1; -1; 63; -63; max_int; min_int ]

let test_unreadable_texts _ =
  List.iter
    (fun (base, text) -> raises_invalid "Numbra.F.from_string_base" (fun () -> F.from_string_base base text))
    [ (10, "");
      (10, " ");
      (10, "-");
      (10, ".");
      (10, "1.5.5");
      (10, "abc");
      (10, "0x10");
      (10, "+1");
      (10, "1e");
      (10, "1e--5");
      (10, "1e5x");
      (10, "1e5 x");
      (10, "1\0002");
      (16, "1@5g");
      (16, "0.18@1.5");
      (2, "102");
      (* Exponents beyond 2^44 in the text's base, or whose value is out of
         range: GMP would wrap them, or crash. *)
      (10, "1e17592186044417");
      (10, "1e-9223372036854775808");
      (10, "1e99999999999999999999999999");
      (-62, "1@-17592186044417");
      (16, "1@100000000001");
      (62, "1@zzzzzzzzzzzzzzzz") ];
  (* Just inside the exponent bound. *)
  assert_equal 1 (F.sgn (F.from_string "1e17592186044416"));
  List.iter
    (fun (text, message) -> assert_raises (Invalid_argument message) (fun () -> F.from_string text))
    [ ("1.5.5", {|Numbra.F.from_string_base: invalid text "1.5.5"|});
      ("1e17592186044417", {|Numbra.F.from_string_base: exponent out of range in "1e17592186044417"|});
      ("1\0002", {|Numbra.F.from_string_base: invalid text at position 1 in "1\0002"|}) ]

(* Results whose exponent would leave the range are refused. *)
let test_exponent_range _ =
  let x = F.from_string "1e5000000000000" in
  let x4 = F.mul (F.mul x x) (F.mul x x) in
  raises_invalid "Numbra.F.mul" (fun () -> F.mul x4 x4);
  raises_invalid "Numbra.F.div" (fun () -> F.div x4 (F.inv x4));
  raises_invalid "Numbra.F.div" (fun () -> F.div (F.inv x4) x4);
  raises_invalid "Numbra.F.random2" (fun () -> F.random2 64 1 ((1 lsl 40) + 1));
  raises_invalid "Numbra.F.random2" (fun () -> F.random2 64 1 min_int);
  (* Within the range at its edge. *)
  ignore (F.random2 64 (-2) (1 lsl 40));
  ignore (F.random2 64 max_int (-(1 lsl 40)))

let suite =
  "errors"
  >::: [ "precisions" >:: test_precisions;
         "bad default precision" >:: test_bad_default_precision;
         "division by zero" >:: test_division_by_zero;
         "from_float" >:: test_from_float;
         "text bases" >:: test_text_bases;
         "unreadable texts" >:: test_unreadable_texts;
         "exponent range" >:: test_exponent_range ]
