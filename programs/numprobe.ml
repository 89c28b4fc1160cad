(* The self-check.  The line directives (# N "numprobe.ml") give each check
   the line that a failure reports for it. *)
# 2 "numprobe.ml"
open Numbra let z, f, r = Z.from_int, F.from_int, FR.from_int let () =
assert (z 578 = Z.from_string_base 10 "578");
assert (z 578 = Z.from_float 578.0);
assert (Z.to_string_base 10 (z 578) = "578");
assert (Z.to_int (z 578) = 578);
assert (Z.to_float (z 578) = 578.0);
assert (Z.add (z 45) (z (-51)) = z (-6));
assert (Z.sub (z 45) (z (-51)) = z 96);
assert (Z.mul (z 45) (z (-51)) = z (-2295));
assert (Z.add_ui (z 45) 37 = z 82);
assert (Z.sub_ui (z 45) 37 = z 8);
assert (Z.to_int (Z.mul_ui (z 45) 37) = 1665);
assert (Z.neg (z 45) = z (-45));
assert (Z.abs (z (-45)) = z 45);
assert (Z.( mod ) (z 6502) (z 45) = z 22);
assert (Z.mul_2exp (z 45) 2 = z 180);
assert (Z.fdiv_q_2exp (z 45) 2 = z 11);
assert (Z.powm (z 3) (z 57) (z 4) = z 3);
# 21 "numprobe.ml"
assert (Z.powm_ui (z 3) 57 (z 4) = z 3);
# 23 "numprobe.ml"
assert (Z.cdiv_qr (z 3) (z 2) = (z 2, z (-1)));
# 25 "numprobe.ml"
assert (Z.equal (Z.mul_2exp (z 3) 2) (z 12));
assert (Z.equal (Z.cdiv_q_2exp (z 13) 1) (z 7));
assert (Z.perfect_power_p (Z.pow_ui (z 13) 45));
assert (Z.perfect_square_p (Z.pow_ui (Z.from_string "134897980976978091") 2));
assert (Z.legendre (z 4) (z 23) = 1);
assert (Z.legendre (z 5) (z 23) = -1);
assert (Z.probab_prime_p (Z.nextprime (Z.from_string "1348913489791348979809769780980976978097980976978098097980979809809")) 30);

(* Rationals, with a few values shared by several checks. *)
# 37 "numprobe.ml"
assert (Q.from_int 578 = Q.from_z (Z.from_string_base 10 "578"));
let one = Q.from_int 1 in
let two = Q.add one one in
let three = Q.add one two in
let six = Q.mul two three in
let half = Q.inv two and third = Q.div one three in
let sixth = Q.sub half third in
let three_halves = Q.div three two in
assert (Q.from_float 1.5 = three_halves);
assert (Q.to_float three_halves = 1.5);
assert (sixth = Q.div one six);
assert (Q.neg sixth = Q.neg (Q.div one six));
assert (Q.get_den sixth = Q.get_num six);
assert (Q.cmp_ui half 1 2 = 0);
assert (Q.cmp (Q.inv third) (Q.from_si 3 1) = 0);
assert (Q.cmp third (Q.from_si 1 3) = 0);
assert (Q.sgn half > 0);
assert (not (Q.is_zero half));
assert (Q.is_zero (Q.sub sixth (Q.from_zs (Z.from_int 1) (Z.from_int 6))));
assert (Z.equal (Q.get_den sixth) (Z.from_int 6));
assert (Z.equal (Q.get_den sixth) (Q.get_num six));
assert (Q.equal sixth (Q.from_si 1 6));
assert (Q.to_string one = "1");
assert (Printf.sprintf "%a" Q.sprintf sixth = "1/6");

(* GMP floats, at the start-up precision 120. *)
# 64 "numprobe.ml"
assert (f 578 = F.from_string_base 10 "578");
assert (f 578 = F.from_float 578.0);
assert (float_of_string (F.to_string (f 578)) = 578.0);
assert (F.to_float (f 578) = 578.0);
# 69 "numprobe.ml"
assert (F.add (f 45) (f (-51)) = f (-6));
assert (F.sub (f 45) (f (-51)) = f 96);
assert (F.mul (f 45) (f (-51)) = f (-2295));
assert (F.add_ui (f 45) 37 = f 82);
assert (F.sub_ui (f 45) 37 = f 8);
assert (F.to_float (F.mul_ui (f 45) 37) = 1665.0);
assert (F.neg (f 45) = f (-45));
assert (F.abs (f (-45)) = f 45);
assert (F.floor (F.from_string "-2.2947E3") = f (-2295));
assert (F.cmp (F.from_string "478.99") (F.from_float 478.67) > 0);
assert (F.sgn (F.from_string "-478.99") < 0);
assert (F.eq (F.from_string "478.99") (F.from_float 478.99) 6);

(* Rounded floats, as a group that a build without them skips. *)
# 83 "numprobe.ml"
(try
# 85 "numprobe.ml"
assert (r 578 = FR.from_string_base 10 "578");
assert (r 578 = FR.from_float 578.0);
assert (float_of_string (FR.to_string (r 578)) = 578.0);
assert (FR.to_float (r 578) = 578.0);
assert (FR.add (r 45) (r (-51)) = r (-6));
assert (FR.sub (r 45) (r (-51)) = r 96);
assert (FR.mul (r 45) (r (-51)) = r (-2295));
assert (FR.add_ui (r 45) 37 = r 82);
assert (FR.sub_ui (r 45) 37 = r 8);
assert (FR.to_float (FR.mul_ui (r 45) 37) = 1665.0);
assert (FR.neg (r 45) = r (-45));
assert (FR.abs (r (-45)) = r 45);
assert (FR.floor (FR.from_string "-2.2947E3") = r (-2295));
assert (FR.cmp (FR.from_string "478.99") (FR.from_float 478.67) > 0);
assert (FR.sgn (FR.from_string "-478.99") < 0);
assert (FR.eq (FR.from_string "478.99") (FR.from_float 478.99) 6);
assert (FR.to_string_base_digits FR.Round_nearest 10 30 (FR.sin (r 3)) = "1.41120008059867222100744802808E-1");
assert (FR.to_string_base_digits FR.Round_nearest 10 30 (FR.acosh (r 3)) = "1.76274717403908605046521864996E0");
assert (FR.to_string_base_digits FR.Round_nearest 10 30 (FR.sqrt (r 5)) = "2.23606797749978969640917366873E0");
# 106 "numprobe.ml"
assert (FR.to_string_base_digits FR.Round_nearest 10 30 (FR.exp (r 5)) = "1.48413159102576603421115580041E2");
# 109 "numprobe.ml"
assert (FR.to_string_base_digits FR.Round_nearest 10 30 (FR.exp2 (FR.from_float 2.5)) = "5.65685424949238019520675489684E0");
# 112 "numprobe.ml"
assert (FR.to_string (FR.pow_ui (FR.from_float 2.1) 6) = "8.576612100E1")
with Unimplemented _ -> ());
Gc.full_major ()
