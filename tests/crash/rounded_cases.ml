(* Every rounded-float primitive, through FR.Explicit: under each hostile
   precision, in each rounding mode, and over the hostile operands. *)

open Numbra
open Hostile
module E = FR.Explicit

let precisions = Float_cases.precisions
let p53 = 53
let modes = [ ("nearest", FR.Round_nearest); ("zero", FR.Round_zero); ("up", FR.Round_up); ("down", FR.Round_down) ]
let near = FR.Round_nearest

let frs : FR.t labelled list =
  let e = E.from_si p53 near in
  [ ("nan", FR.create ()); ("+0", FR.zero); ("-0", E.neg p53 near FR.zero); ("1", e 1);
    ("-1.5", E.from_float p53 near (-1.5)); ("1/3", E.div p53 near (e 1) (e 3));
    ("inf", E.div p53 near (e 1) FR.zero); ("-inf", E.div p53 near (e (-1)) FR.zero);
    ("huge", E.mul_2ui p53 near (e 1) (1 lsl 40)); ("tiny", E.div_2ui p53 near (e 1) (1 lsl 40)) ]

let binary =
  [ ("add", E.add); ("sub", E.sub); ("mul", E.mul); ("div", E.div); ("pow", E.pow); ("reldiff", E.reldiff);
    ("hypot", E.hypot); ("atan2", E.atan2) ]

let with_word =
  [ ("add_ui", E.add_ui); ("sub_ui", E.sub_ui); ("mul_ui", E.mul_ui); ("div_ui", E.div_ui);
    ("mul_2ui", E.mul_2ui); ("div_2ui", E.div_2ui); ("pow_ui", E.pow_ui) ]

let word_first = [ ("ui_sub", E.ui_sub); ("ui_div", E.ui_div); ("ui_pow", E.ui_pow) ]

let unary =
  [ ("neg", E.neg); ("abs", E.abs); ("sin", E.sin); ("cos", E.cos); ("tan", E.tan); ("asin", E.asin);
    ("acos", E.acos); ("atan", E.atan); ("sinh", E.sinh); ("cosh", E.cosh); ("tanh", E.tanh);
    ("asinh", E.asinh); ("acosh", E.acosh); ("atanh", E.atanh); ("sqrt", E.sqrt); ("exp", E.exp);
    ("exp2", E.exp2); ("rint", E.rint); ("log", E.log); ("log2", E.log2); ("log10", E.log10);
    ("log1p", E.log1p); ("expm1", E.expm1); ("cbrt", E.cbrt) ]

let integral = [ ("ceil", E.ceil); ("floor", E.floor); ("trunc", E.trunc) ]
let name n = "FR.Explicit." ^ n

(* Each operation at every hostile precision on ordinary operands. *)
let under_hostile_precisions =
  let x = List.assoc "1/3" frs and y = List.assoc "-1.5" frs in
  let ops =
    List.map (fun (n, f) -> (n, fun p -> ignore (f p near x y))) binary
    @ List.map (fun (n, f) -> (n, fun p -> ignore (f p near x 3))) with_word
    @ List.map (fun (n, f) -> (n, fun p -> ignore (f p near 3 x))) word_first
    @ List.map (fun (n, f) -> (n, fun p -> ignore (f p near x))) unary
    @ List.map (fun (n, f) -> (n, fun p -> ignore (f p x))) integral
    @ [ ("create", fun p -> ignore (E.create p ())); ("from_z", fun p -> ignore (E.from_z p near (Z.from_int 7)));
        ("from_q", fun p -> ignore (E.from_q p near (Q.from_si 1 3)));
        ("from_si", fun p -> ignore (E.from_si p near (-7)));
        ("from_float", fun p -> ignore (E.from_float p near 0.1));
        ("from_string", fun p -> ignore (E.from_string p near 10 "1.5e10"));
        ("urandomb", fun p -> ignore (E.urandomb p Random.default_state));
        ("const_pi", fun p -> ignore (E.const_pi p near));
        ("const_log2", fun p -> ignore (E.const_log2 p near));
        ("const_euler", fun p -> ignore (E.const_euler p near));
        ("FR.of_string", fun p -> FR.default_prec := p; ignore (FR.of_string "1.5"));
        ("FR.default_prec", fun p -> FR.default_prec := p; ignore (FR.add x y)) ]
  in
  List.concat_map (fun (n, f) -> cases1 (name n) f precisions) ops

let under_hostile_operands =
  List.concat
    [ List.concat_map (fun (n, f) -> cases2 (name n) (fun a b -> ignore (f p53 near a b)) frs frs) binary;
      List.concat_map (fun (n, f) -> cases2 (name n) (fun a k -> ignore (f p53 near a k)) frs ints) with_word;
      List.concat_map (fun (n, f) -> cases2 (name n) (fun k a -> ignore (f p53 near k a)) ints frs) word_first;
      List.concat_map (fun (n, f) -> cases2 (name n) (fun m a -> ignore (f p53 m a)) modes frs) unary;
      List.concat_map (fun (n, f) -> cases1 (name n) (fun a -> ignore (f p53 a)) frs) integral;
      cases2 (name "from_z") (fun m z -> ignore (E.from_z p53 m z)) modes integers;
      cases1 (name "from_q") (fun q -> ignore (E.from_q p53 near q)) Rational_cases.qs;
      cases1 (name "from_si") (fun n -> ignore (E.from_si p53 near n)) ints;
      cases1 (name "from_float") (fun x -> ignore (E.from_float p53 near x)) floats;
      cases2 (name "from_string") (fun b s -> ignore (E.from_string p53 near b s)) bases base_texts;
      cases2 (name "from_string") (fun b s -> ignore (E.from_string p53 near b s)) text_bases texts;
      cases1 "FR.from_string" (ignore1 FR.from_string) texts;
      cases2 (name "to_float") (fun m x -> ignore (E.to_float m x)) modes frs;
      cases1 (name "to_z_exp") (ignore1 E.to_z_exp) frs;
      cases1 "FR.to_z_f" (ignore1 FR.to_z_f) frs;
      cases1 "FR.to_string" (ignore1 FR.to_string) frs;
      cases3 (name "to_string_exp_base_digits")
        (fun b d x -> ignore (E.to_string_exp_base_digits near b d x))
        bases [ ("0", 0); ("1", 1); ("-1", -1); ("max_int", max_int); ("min_int", min_int) ]
        [ ("1/3", List.assoc "1/3" frs); ("nan", List.assoc "nan" frs); ("-0", List.assoc "-0" frs) ];
      cases2 "FR.cmp" (ignore2 FR.cmp) frs frs;
      cases2 "FR.cmp_si" (ignore2 FR.cmp_si) frs ints;
      cases1 "FR.sgn" (ignore1 FR.sgn) frs;
      cases1 "FR.is_nan" (ignore1 FR.is_nan) frs;
      cases1 "FR.is_inf" (ignore1 FR.is_inf) frs;
      cases1 "FR.is_number" (ignore1 FR.is_number) frs;
      cases1 "FR.is_zero" (ignore1 FR.is_zero) frs;
      cases1 "FR.get_prec" (ignore1 FR.get_prec) frs;
      cases2 "FR.equal_value" (ignore2 FR.equal_value) frs frs;
      cases1 "FR.pp_print" (fun x -> ignore (Format.asprintf "%a" FR.pp_print x)) frs;
      cases1 "FR.of_string" (ignore1 FR.of_string) texts;
      cases3 "FR.eq" (ignore3 FR.eq) frs [ ("1/3", List.assoc "1/3" frs) ] ints;
      cases2 "polymorphic compare" (fun a b -> ignore (compare a b)) frs frs;
      cases1 "Marshal round trip" round_trip frs ]

let all = under_hostile_precisions @ under_hostile_operands
