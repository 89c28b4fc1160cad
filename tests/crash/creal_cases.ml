(* Creal over hostile precisions, exponents, digit counts, bases and texts.
   The reals are approximated at a modest precision, which is when their
   domain errors come out.

   Left out, as no check can end them: whatever needs to tell an exact zero
   from a tiny number (the inverse of zero, the comparison of equal reals,
   and so the logarithm of 0, a logarithm to base 1, 0 to a real power,
   arctanh of 1), and powers by exponents near max_int, whose squares are
   computed as long as each fits in memory (as Z.pow_ui does). *)

open Hostile
module C = Creal

let reals : C.t labelled list =
  [ ("0", C.zero); ("1", C.one); ("-2", C.of_int (-2)); ("pi", C.pi); ("e", C.e); ("1/3", C.div C.one (C.of_int 3));
    ("-10^30", C.of_z (Numbra.Z.neg (Numbra.Z.pow_ui (Numbra.Z.from_int 10) 30))); ("10^-30", C.of_string "0.000000000000000000000000000001" 10) ]

(* Nonzero reals, for the operations whose approximation of zero never ends. *)
let nonzero = List.filter (fun (l, _) -> l <> "0") reals

(* Reals other than 0 and 1: logarithm bases. *)
let bases_of_log = List.filter (fun (l, _) -> l <> "1") nonzero

(* Exponents whose powers fit in memory. *)
let exponents = List.filter (fun (l, _) -> l <> "max_int" && l <> "min_int") ints

let at n x = ignore (C.approx x n)

let rec nest k f x = if k = 0 then x else nest (k - 1) f (f x)
let nesting = [ ("30", 30); ("60", 60); ("62", 62); ("200", 200) ]
let huge_precisions = [ ("2^32+1", (1 lsl 32) + 1); ("2^40", 1 lsl 40); ("-2^40", -(1 lsl 40)); ("max_int/2", max_int / 2) ]
let precision = 20

let unary =
  [ ("neg", C.neg); ("abs", C.abs); ("sqrt", C.sqrt); ("exp", C.exp); ("sin", C.sin); ("cos", C.cos);
    ("tan", C.tan); ("arcsin", C.arcsin); ("arccos", C.arccos); ("arctan", C.arctan); ("sinh", C.sinh);
    ("cosh", C.cosh); ("tanh", C.tanh); ("arcsinh", C.arcsinh); ("arccosh", C.arccosh) ]

let binary = [ ("add", C.add); ("sub", C.sub); ("mul", C.mul) ]
let name n = "Creal." ^ n

let all =
  List.concat
    [ List.concat_map (fun (n, f) -> cases1 (name n) (fun x -> at precision (f x)) reals) unary;
      List.concat_map (fun (n, f) -> cases2 (name n) (fun x y -> at precision (f x y)) reals reals) binary;
      cases1 (name "ln") (fun x -> at precision (C.ln x)) nonzero;
      cases1 (name "arctanh") (fun x -> at precision (C.arctanh x)) (List.filter (fun (l, _) -> l <> "1") reals);
      cases2 (name "log") (fun b x -> at precision (C.log b x)) bases_of_log nonzero;
      cases2 (name "pow") (fun x y -> at precision (C.pow x y)) nonzero reals;
      cases2 (name "div") (fun x y -> at precision (C.div x y)) reals nonzero;
      cases1 (name "inv") (fun x -> at precision (C.inv x)) nonzero;
      cases2 (name "pow_int") (fun x k -> at precision (C.pow_int x k)) nonzero exponents;
      cases1 (name "pow_int of 1") (fun k -> at precision (C.pow_int C.one k)) ints;
      cases2 (name "approx") (fun x n -> at n x) reals ints;
      cases2 (name "to_float") (fun x n -> ignore (C.to_float x n)) reals ints;
      cases2 (name "to_q") (fun x n -> ignore (C.to_q x n)) reals ints;
      cases2 (name "to_string") (fun x d -> ignore (C.to_string x d)) reals ints;
      cases2 (name "to_grouped_string") (fun x d -> ignore (C.to_grouped_string x d)) reals ints;
      cases3 (name "compare_within") (fun k x y -> ignore (C.compare_within k x y)) ints reals reals;
      cases1 (name "arctan_reciprocal") (fun k -> at precision (C.arctan_reciprocal k)) ints;
      cases1 (name "of_float") (fun x -> at precision (C.of_float x)) floats;
      cases2 (name "of_string") (fun s b -> at precision (C.of_string s b)) texts text_bases;
      cases2 (name "of_string") (fun s b -> at precision (C.of_string s b)) base_texts bases;
      (* Precisions that grow out of range inside an expression: each square
         root asks twice its own. *)
      cases1 (name "sqrt nested") (fun depth -> ignore (C.to_string (nest depth C.sqrt C.two) 10)) nesting;
      cases2 (name "approx") (fun x n -> at n x) reals huge_precisions;
      cases2 (name "to_string") (fun x d -> ignore (C.to_string x d)) reals huge_precisions ]
