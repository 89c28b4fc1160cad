(* Helpers shared by the float tests. *)

open OUnit2
include Common
module F = Numbra.F
module Q = Numbra.Q
module Z = Numbra.Z

(* The digits of a float: v = 0.digits x base^e. *)
external digits_and_exponent : int -> int -> F.t -> string * int = "_calx_f_to_string_exp_base_digits"

let pow16 k = Z.pow_ui (Z.from_int 16) k

(* Runs [f] with the default precision set to [p], then restores it. *)
let with_prec p f = with_setting F.default_prec p f

(* Offset of the precision in a marshalled float: its first field. *)
let precision_offset = payload_offset "Numbra.F.t"

(* The effective precision of a float, as its marshalled form records it. *)
let precision x = Int32.to_int (String.get_int32_be (marshalled_body x) precision_offset) land 0xFFFF_FFFF

(* The exact value of a float, as a rational.  A float may hold one limb
   more than its precision, and GMP writes only the digits the precision
   promises, so the float is first copied exactly at a larger precision. *)
let to_q x =
  let magnitude = with_prec (precision x + 128) (fun () -> F.abs x) in
  let digits, e = digits_and_exponent 16 0 magnitude in
  if digits = "" then Q.zero
  else
    let n = Z.from_string_base 16 digits in
    let n = if F.sgn x < 0 then Z.neg n else n in
    let k = e - String.length digits in
    if k >= 0 then Q.from_z (Z.mul n (pow16 k)) else Q.from_zs n (pow16 (-k))

let f_printer = F.to_string
let assert_float ?msg expected actual = assert_equal ?msg ~printer:f_printer ~cmp:(fun a b -> F.cmp a b = 0) expected actual
