(* Every rational primitive over the hostile values of its arguments; the
   in-place forms into a fresh destination and into their own operand. *)

open Numbra
open Hostile

let q n d = Q.from_zs (Z.from_string n) (Z.from_string d)

let qs : Q.t labelled list =
  [ ("0", Q.zero); ("1", q "1" "1"); ("-1", q "-1" "1"); ("-255/16", q "-255" "16"); ("1/3", q "1" "3");
    ("(2^200+1)/3^100", Q.from_zs (Z.add_ui (Z.mul_2exp Z.one 200) 1) (Z.pow_ui (Z.from_int 3) 100));
    ("-2^64/7", q "-18446744073709551616" "7") ]

let inplace2 name op =
  cases2 name (fun a b -> op (Q.create ()) a b) qs qs @ cases2 (name ^ "[aliased]") (fun a b -> op a a b) qs qs

let all =
  List.concat
    [ cases1 "Q.from_z" (ignore1 Q.from_z) integers;
      cases2 "Q.from_si" (ignore2 Q.from_si) ints ints;
      cases2 "Q.from_zs" (ignore2 Q.from_zs) integers integers;
      cases1 "Q.from_float" (ignore1 Q.from_float) floats;
      cases1 "Q.to_float" (ignore1 Q.to_float) qs;
      cases1 "Q.to_string" (ignore1 Q.to_string) qs;
      (* Each row: the name, the fresh form, the in-place form. *)
      List.concat_map
        (fun (n, f, f2) -> cases2 ("Q." ^ n) (ignore2 f) qs qs @ inplace2 ("Q2." ^ n) f2)
        [ ("add", Q.add, Q2.add); ("sub", Q.sub, Q2.sub); ("mul", Q.mul, Q2.mul); ("div", Q.div, Q2.div) ];
      List.concat_map
        (fun (n, f) -> cases1 n (ignore1 f) qs)
        [ ("Q.neg", Q.neg); ("Q.inv", Q.inv); ("Q.abs", Q.abs) ];
      cases1 "Q.get_num" (ignore1 Q.get_num) qs;
      cases1 "Q.get_den" (ignore1 Q.get_den) qs;
      cases2 "Q.cmp" (ignore2 Q.cmp) qs qs;
      cases3 "Q.cmp_ui" (ignore3 Q.cmp_ui) qs ints ints;
      cases1 "Q.sgn" (ignore1 Q.sgn) qs;
      cases2 "polymorphic compare" (fun a b -> ignore (compare a b)) qs qs;
      cases1 "Hashtbl.hash" (ignore1 Hashtbl.hash) qs;
      cases1 "Marshal round trip" round_trip qs ]
