(* Inputs outside an operation's domain raise an exception before GMP sees
   them (GMP would abort the process), and an in-place operation that raises
   leaves its destination as it was. *)

open OUnit2
open Support

let seven = z "7"
let zero = NZ.zero
let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 64)

(* [f dest] raises [exn] and leaves [dest] holding its old value. *)
let assert_raises_unchanged exn f =
  let old = z "-123456789012345678901234567890" in
  let dest = NZ2.copy old in
  assert_raises exn (fun () -> f dest);
  assert_z ~msg:"destination unchanged" old dest

(* A row whose computation's result, of any type, is dropped. *)
let case label f = (label, fun () -> ignore (f ()))
let raises exn rows = List.map (fun (label, f) -> (label, fun () -> assert_raises exn f)) rows

let raises_in_place exn rows =
  List.map (fun (label, f) -> (label, fun () -> assert_raises_unchanged exn f)) rows

let check_all name rows = table name rows (fun check -> check ())

(* Every division, by the integer 0 or the host integer 0. *)
let zero_divisors =
  check_all "zero divisor"
    (raises Division_by_zero
       [
         case "tdiv_qr" (fun () -> NZ.tdiv_qr seven zero); case "cdiv_qr" (fun () -> NZ.cdiv_qr seven zero);
         case "fdiv_qr" (fun () -> NZ.fdiv_qr seven zero); case "tdiv_q" (fun () -> NZ.tdiv_q seven zero);
         case "tdiv_r" (fun () -> NZ.tdiv_r seven zero); case "cdiv_q" (fun () -> NZ.cdiv_q seven zero);
         case "cdiv_r" (fun () -> NZ.cdiv_r seven zero); case "fdiv_q" (fun () -> NZ.fdiv_q seven zero);
         case "fdiv_r" (fun () -> NZ.fdiv_r seven zero); case "divexact" (fun () -> NZ.divexact seven zero);
         case "mod" (fun () -> NZ.(seven mod zero));
         case "powm" (fun () -> NZ.powm seven seven zero); case "powm_ui" (fun () -> NZ.powm_ui seven 3 zero);
         case "invert" (fun () -> NZ.invert seven zero);
         case "powm without inverse" (fun () -> NZ.powm (z "2") (z "-1") (z "4"));
       ]
    @ raises Division_by_zero
        [
          case "tdiv_qr_ui" (fun () -> NZ.tdiv_qr_ui seven 0); case "cdiv_qr_ui" (fun () -> NZ.cdiv_qr_ui seven 0);
          case "fdiv_qr_ui" (fun () -> NZ.fdiv_qr_ui seven 0); case "tdiv_q_ui" (fun () -> NZ.tdiv_q_ui seven 0);
          case "tdiv_r_ui" (fun () -> NZ.tdiv_r_ui seven 0); case "cdiv_q_ui" (fun () -> NZ.cdiv_q_ui seven 0);
          case "cdiv_r_ui" (fun () -> NZ.cdiv_r_ui seven 0); case "fdiv_q_ui" (fun () -> NZ.fdiv_q_ui seven 0);
          case "fdiv_r_ui" (fun () -> NZ.fdiv_r_ui seven 0); case "mod_ui" (fun () -> NZ.mod_ui seven 0);
        ]
    @ List.map
        (fun (label, f) -> (label, fun () -> assert_raises Division_by_zero (fun () -> f seven 0)))
        [ ("tdiv_ui", NZ.tdiv_ui); ("cdiv_ui", NZ.cdiv_ui); ("fdiv_ui", NZ.fdiv_ui) ]
    @ raises_in_place Division_by_zero
        [
          ("Z2.tdiv_q", fun d -> NZ2.tdiv_q d seven zero); ("Z2.tdiv_r", fun d -> NZ2.tdiv_r d seven zero);
          ("Z2.cdiv_q", fun d -> NZ2.cdiv_q d seven zero); ("Z2.cdiv_r", fun d -> NZ2.cdiv_r d seven zero);
          ("Z2.fdiv_q", fun d -> NZ2.fdiv_q d seven zero); ("Z2.fdiv_r", fun d -> NZ2.fdiv_r d seven zero);
          ("Z2.divexact", fun d -> NZ2.divexact d seven zero); ("Z2.mod", fun d -> NZ2.( mod ) d seven zero);
          ("Z2.tdiv_q_ui", fun d -> NZ2.tdiv_q_ui d seven 0); ("Z2.tdiv_r_ui", fun d -> NZ2.tdiv_r_ui d seven 0);
          ("Z2.cdiv_q_ui", fun d -> NZ2.cdiv_q_ui d seven 0); ("Z2.cdiv_r_ui", fun d -> NZ2.cdiv_r_ui d seven 0);
          ("Z2.fdiv_q_ui", fun d -> NZ2.fdiv_q_ui d seven 0); ("Z2.fdiv_r_ui", fun d -> NZ2.fdiv_r_ui d seven 0);
          ("Z2.mod_ui", fun d -> NZ2.mod_ui d seven 0);
          ("Z2.powm", fun d -> NZ2.powm d seven seven zero); ("Z2.powm_ui", fun d -> NZ2.powm_ui d seven 3 zero);
          ("Z2.powm without inverse", fun d -> NZ2.powm d (z "6") (z "-3") (z "9"));
        ])

(* The zero divisor is the destination itself. *)
let zero_divisor_is_destination =
  "zero divisor as destination"
  >:: fun _ ->
  let d = NZ2.create () in
  assert_raises Division_by_zero (fun () -> NZ2.fdiv_r d seven d);
  assert_z zero d

(* Domain errors other than a zero divisor. *)
let domain_errors =
  let invalid name rows = raises (Invalid_argument name) rows in
  let invalid_in_place name rows = raises_in_place (Invalid_argument name) rows in
  let huge_base = (1 lsl 32) + 10 (* 10 in its low 32 bits *) in
  check_all "domain error"
    (invalid "Numbra.Z.sqrt: negative argument" [ case "sqrt -1" (fun () -> NZ.sqrt (z "-1")) ]
    @ invalid "Numbra.Z.sqrtrem: negative argument" [ case "sqrtrem -2^64" (fun () -> NZ.sqrtrem (NZ.neg (two_to 64))) ]
    @ invalid_in_place "Numbra.Z2.sqrt: negative argument" [ ("Z2.sqrt -1", fun d -> NZ2.sqrt d (z "-1")) ]
    @ invalid "Numbra.Z.root: degree 0" [ case "root 8 0" (fun () -> NZ.root (z "8") 0) ]
    @ invalid "Numbra.Z.root: even root of a negative integer"
        [ case "root -8 2" (fun () -> NZ.root (z "-8") 2); case "root -8 (-2)" (fun () -> NZ.root (z "-8") (-2)) ]
    @ invalid_in_place "Numbra.Z2.root: degree 0" [ ("Z2.root 8 0", fun d -> NZ2.root d (z "8") 0) ]
    @ invalid_in_place "Numbra.Z2.root: even root of a negative integer"
        [ ("Z2.root -8 4", fun d -> NZ2.root d (z "-8") 4) ]
    @ invalid "Numbra.Z.rootrem: degree not positive"
        [ case "rootrem 8 0" (fun () -> NZ.rootrem (z "8") 0); case "rootrem 8 (-3)" (fun () -> NZ.rootrem (z "8") (-3)) ]
    @ invalid "Numbra.Z.rootrem: even root of a negative integer"
        [ case "rootrem -8 2" (fun () -> NZ.rootrem (z "-8") 2) ]
    @ invalid "Numbra.Z.remove: factor 0, 1 or -1"
        [ case "remove by 0" (fun () -> NZ.remove seven zero); case "remove by 1" (fun () -> NZ.remove seven NZ.one);
          case "remove by -1" (fun () -> NZ.remove seven (z "-1")) ]
    @ invalid "Numbra.Z.urandomm: bound not positive"
        [ case "urandomm 0" (fun () -> NZ.urandomm state zero); case "urandomm -5" (fun () -> NZ.urandomm state (z "-5")) ]
    @ invalid "Numbra.Z.from_float: not a finite float"
        [ case "nan" (fun () -> NZ.from_float nan); case "infinity" (fun () -> NZ.from_float infinity);
          case "neg_infinity" (fun () -> NZ.from_float neg_infinity) ]
    @ invalid_in_place "Numbra.Z2.from_float: not a finite float"
        [ ("Z2 nan", fun d -> NZ2.from_float d nan); ("Z2 infinity", fun d -> NZ2.from_float d infinity) ]
    @ List.concat_map
        (fun base ->
          let reason = Printf.sprintf ": invalid base %d (2 to 62, or -2 to -36)" base in
          invalid ("Numbra.Z.to_string_base" ^ reason) [ case (Printf.sprintf "to base %d" base) (fun () -> NZ.to_string_base base seven) ])
        [ 1; 0; -1; 63; -37; max_int; min_int; huge_base ]
    (* Each unreadable text with the reason given, the byte at fault and its
       position. *)
    @ List.concat_map
        (fun (base, text, reason) ->
          let label = Printf.sprintf "from %S in base %d" text base in
          invalid ("Numbra.Z.from_string_base: " ^ reason) [ case label (fun () -> NZ.from_string_base base text) ]
          @ invalid_in_place ("Numbra.Z2.from_string_base: " ^ reason)
              [ ("Z2 " ^ label, fun d -> NZ2.from_string_base d base text) ])
        [ (10, "", {|no digits in ""|}); (10, "12a", {|invalid digit 'a' at position 2 in "12a"|});
          (10, "-", {|no digits in "-"|}); (10, "12\0003", {|invalid digit '\000' at position 2 in "12\0003"|});
          (2, "2", {|invalid digit '2' at position 0 in "2"|}); (8, "9", {|invalid digit '9' at position 0 in "9"|});
          (10, "99x", {|invalid digit 'x' at position 2 in "99x"|});
          (16, "ff\000ff", {|invalid digit '\000' at position 2 in "ff\000ff"|});
          (10, " 1 2-", {|invalid digit '-' at position 4 in " 1 2-"|}); (10, "+1", {|invalid digit '+' at position 0 in "+1"|});
          (36, "zZ!", {|invalid digit '!' at position 2 in "zZ!"|}); (37, "Zab", {|invalid digit 'b' at position 2 in "Zab"|});
          (0, "0b2", {|invalid digit '2' at position 2 in "0b2"|}); (0, "08", {|invalid digit '8' at position 1 in "08"|});
          (0, "-0x1g", {|invalid digit 'g' at position 4 in "-0x1g"|});
          (10, String.make 45 '1' ^ "|", {|invalid digit '|' at position 45 in "1111111111111111111111111111111111111111"...|});
          (* A base prefix without digits, which GMP itself reads as 0. *)
          (0, "0x", {|no digits in "0x"|}); (0, "0X", {|no digits in "0X"|}); (0, "0b", {|no digits in "0b"|});
          (0, "0B", {|no digits in "0B"|}); (0, "-0x", {|no digits in "-0x"|}); (0, " 0x ", {|no digits in " 0x "|});
          (0, "0x\t", {|no digits in "0x\t"|}) ]
    @ invalid {|Numbra.Z.from_string_base: invalid digit 'e' at position 1 in "1e5"|}
        [ case "from_string" (fun () -> NZ.from_string "1e5") ]
    @ List.concat_map
        (fun base ->
          let reason = Printf.sprintf ": invalid base %d (0 or 2 to 62)" base in
          invalid ("Numbra.Z.from_string_base" ^ reason)
            [ case (Printf.sprintf "from base %d" base) (fun () -> NZ.from_string_base base "1") ]
          @ invalid_in_place ("Numbra.Z2.from_string_base" ^ reason)
              [ (Printf.sprintf "Z2 from base %d" base, fun d -> NZ2.from_string_base d base "0") ])
        [ 1; -2; 63; huge_base ])

(* Results too large for any integer to hold are refused first. *)
let too_large =
  let oom rows = raises Out_of_memory rows and oom_in_place rows = raises_in_place Out_of_memory rows in
  let one = NZ.one and minus_one = z "-1" and big = two_to 64 in
  check_all "too large"
    (oom
       [
         case "mul_2exp 1 (-1)" (fun () -> NZ.mul_2exp one (-1)); case "mul_2exp -1 max_int" (fun () -> NZ.mul_2exp minus_one max_int);
         case "pow_ui 2 (-1)" (fun () -> NZ.pow_ui (z "2") (-1)); case "pow_ui -3 2^40" (fun () -> NZ.pow_ui (z "-3") (1 lsl 40));
         case "pow_ui 2^64 2^32" (fun () -> NZ.pow_ui big (1 lsl 32));
         case "ui_pow_ui 2 (-1)" (fun () -> NZ.ui_pow_ui 2 (-1)); case "ui_pow_ui (-1) 2^40" (fun () -> NZ.ui_pow_ui (-1) (1 lsl 40));
         case "fac_ui (-1)" (fun () -> NZ.fac_ui (-1)); case "fac_ui 2^40" (fun () -> NZ.fac_ui (1 lsl 40));
         case "fib_ui (-1)" (fun () -> NZ.fib_ui (-1)); case "fib_ui 2^40" (fun () -> NZ.fib_ui (1 lsl 40));
         case "bin_uiui (-1) max_int" (fun () -> NZ.bin_uiui (-1) max_int); case "bin_uiui (-1) 2^40" (fun () -> NZ.bin_uiui (-1) (1 lsl 40));
         case "bin_ui 2^64 2^40" (fun () -> NZ.bin_ui big (1 lsl 40)); case "bin_ui -2^64 2^40" (fun () -> NZ.bin_ui (NZ.neg big) (1 lsl 40));
         case "fdiv_r_2exp -1 (-1)" (fun () -> NZ.fdiv_r_2exp minus_one (-1)); case "cdiv_r_2exp 1 (-1)" (fun () -> NZ.cdiv_r_2exp one (-1));
         case "urandomb (-1)" (fun () -> NZ.urandomb state (-1)); case "rrandomb max_int" (fun () -> NZ.rrandomb state max_int);
       ]
    @ oom_in_place
        [
          ("Z2.mul_2exp", fun d -> NZ2.mul_2exp d one (-1)); ("Z2.pow_ui", fun d -> NZ2.pow_ui d (z "2") (-1));
          ("Z2.ui_pow_ui", fun d -> NZ2.ui_pow_ui d 3 (-1)); ("Z2.bin_ui", fun d -> NZ2.bin_ui d big (1 lsl 40));
          ("Z2.fdiv_r_2exp", fun d -> NZ2.fdiv_r_2exp d minus_one (-1)); ("Z2.cdiv_r_2exp", fun d -> NZ2.cdiv_r_2exp d one (-1));
        ])

(* Near the bounds above, storable results are still computed. *)
let storable_extremes =
  "storable extremes"
  >:: fun _ ->
  let minus_one = z "-1" in
  assert_z NZ.one (NZ.fdiv_r_2exp NZ.one (-1));
  assert_z minus_one (NZ.cdiv_r_2exp minus_one (-1));
  assert_z NZ.one (NZ.pow_ui NZ.one (-1));
  assert_z minus_one (NZ.pow_ui minus_one (-1));
  assert_z NZ.zero (NZ.ui_pow_ui 0 (-1));
  assert_z NZ.one (NZ.ui_pow_ui 1 (-1));
  assert_z NZ.one (NZ.bin_uiui (-1) (-1));
  (* (-3 over 2^64 - 1) = -((2^64 + 1) over 2) = -(2^64 + 1) 2^63. *)
  assert_z (NZ.neg (NZ.mul (NZ.add_ui (two_to 64) 1) (two_to 63))) (NZ.bin_ui (z "-3") (-1));
  assert_z NZ.zero (NZ.bin_ui (z "5") (-1));
  assert_z (two_to 1000) (NZ.mul_2exp NZ.one 1000)

let tests = "bad input" >::: [ zero_divisors; zero_divisor_is_destination; domain_errors; too_large; storable_extremes ]
