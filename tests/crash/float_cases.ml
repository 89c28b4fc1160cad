(* Every GMP float primitive: under each hostile precision (the precision
   cell of F, which every operation reads), and over the hostile operands at
   the default precision. *)

open Numbra
open Hostile

(* Precisions: zero, negative, tiny, ordinary, far beyond memory, and as
   many bits as this process may map bytes (when it runs under a limit). *)
let precisions =
  ints @ [ ("53", 53); ("2^40", 1 lsl 40); ("2^60", 1 lsl 60) ]
  @ match Integer_cases.address_space_limit () with Some bytes -> [ ("8 x limit", 8 * bytes) ] | None -> []

let at_precision p f () =
  F.default_prec := p;
  f ()

let fs : F.t labelled list =
  [ ("0", F.zero); ("1", F.from_int 1); ("-1.5", F.from_float (-1.5)); ("1/3", F.div (F.from_int 1) (F.from_int 3));
    ("huge", F.from_string_base 16 "1@1000000000"); ("tiny", F.from_string_base 16 "1@-1000000000");
    ("2^200+1", F.from_z (Z.add_ui (Z.mul_2exp Z.one 200) 1)) ]

let binary = [ ("F.add", F.add); ("F.sub", F.sub); ("F.mul", F.mul); ("F.div", F.div); ("F.reldiff", F.reldiff) ]

let with_word =
  [ ("F.add_ui", F.add_ui); ("F.sub_ui", F.sub_ui); ("F.mul_ui", F.mul_ui); ("F.div_ui", F.div_ui) ]

let word_first = [ ("F.ui_sub", F.ui_sub); ("F.ui_div", F.ui_div) ]

let unary =
  [ ("F.neg", F.neg); ("F.abs", F.abs); ("F.inv", F.inv); ("F.floor", F.floor); ("F.ceil", F.ceil);
    ("F.trunc", F.trunc) ]

(* Each operation once at every hostile precision, on ordinary operands. *)
let under_hostile_precisions =
  let one = F.from_int 1 and third = List.assoc "1/3" fs in
  let ops =
    List.map (fun (n, f) -> (n, fun () -> ignore (f third one))) binary
    @ List.map (fun (n, f) -> (n, fun () -> ignore (f third 3))) with_word
    @ List.map (fun (n, f) -> (n, fun () -> ignore (f 3 third))) word_first
    @ List.map (fun (n, f) -> (n, fun () -> ignore (f third))) unary
    @ [ ("F.from_z", fun () -> ignore (F.from_z (Z.from_int 7)));
        ("F.from_q", fun () -> ignore (F.from_q (Q.from_si 1 3)));
        ("F.from_si", fun () -> ignore (F.from_si (-7)));
        ("F.from_float", fun () -> ignore (F.from_float 0.1));
        ("F.from_string", fun () -> ignore (F.from_string "1.5e10"));
        ("F.urandomb", fun () -> ignore (F.urandomb Random.default_state 100)) ]
  in
  List.concat_map (fun (n, f) -> cases1 n (fun p -> at_precision p f ()) precisions) ops

let under_hostile_operands =
  List.concat
    [ List.concat_map (fun (n, f) -> cases2 n (ignore2 f) fs fs) binary;
      List.concat_map (fun (n, f) -> cases2 n (ignore2 f) fs ints) with_word;
      List.concat_map (fun (n, f) -> cases2 n (ignore2 f) ints fs) word_first;
      List.concat_map (fun (n, f) -> cases1 n (ignore1 f) fs) unary;
      cases1 "F.from_z" (ignore1 F.from_z) integers;
      cases1 "F.from_q" (ignore1 F.from_q) Rational_cases.qs;
      cases1 "F.from_si" (ignore1 F.from_si) ints;
      cases1 "F.from_float" (ignore1 F.from_float) floats;
      cases2 "F.from_string_base" (ignore2 F.from_string_base) bases base_texts;
      cases2 "F.from_string_base" (ignore2 F.from_string_base) text_bases texts;
      cases1 "F.from_string" (ignore1 F.from_string) texts;
      cases1 "F.to_float" (ignore1 F.to_float) fs;
      cases1 "F.to_string" (ignore1 F.to_string) fs;
      cases3 "F.to_string_base_digits" (ignore3 F.to_string_base_digits) bases
        [ ("0", 0); ("1", 1); ("-1", -1); ("max_int", max_int); ("min_int", min_int) ]
        [ ("1/3", List.assoc "1/3" fs); ("0", F.zero) ];
      cases2 "F.cmp" (ignore2 F.cmp) fs fs;
      cases2 "F.cmp_si" (ignore2 F.cmp_si) fs ints;
      cases1 "F.sgn" (ignore1 F.sgn) fs;
      cases3 "F.eq" (ignore3 F.eq) fs [ ("1/3", List.assoc "1/3" fs) ] ints;
      cases1 "F.create" (ignore1 F.create) precisions;
      cases3 "F.random2" (ignore3 F.random2) precisions [ ("0", 0); ("3", 3); ("-3", -3); ("max_int", max_int) ]
        [ ("0", 0); ("10", 10); ("-1", -1); ("max_int", max_int); ("min_int", min_int) ];
      cases1 "F.urandomb" (ignore1 (F.urandomb Random.default_state)) precisions;
      cases2 "polymorphic compare" (fun a b -> ignore (compare a b)) fs fs;
      cases1 "Marshal round trip" round_trip fs ]

let all = under_hostile_precisions @ under_hostile_operands
