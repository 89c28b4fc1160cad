(* Helpers shared by the rounded-float tests. *)

open OUnit2
include Common
module FR = Numbra.FR
module F = Numbra.F
module Q = Numbra.Q
module Z = Numbra.Z
module X = FR.Explicit

let fr_printer x = FR.to_string_base_digits FR.Round_nearest 10 0 x

(* Equal values, or both NaN. *)
let same a b = if FR.is_nan a || FR.is_nan b then FR.is_nan a && FR.is_nan b else FR.cmp a b = 0
let assert_fr ?msg expected actual = assert_equal ?msg ~printer:fr_printer ~cmp:same expected actual

(* A value of the given precision, rounded to nearest. *)
let fr ?(prec = 53) x = X.from_float prec FR.Round_nearest x

let is_negative_zero x = FR.sgn x = 0 && (not (FR.is_nan x)) && fst (X.to_string_exp_base_digits FR.Round_nearest 10 2 x) = "-00"

(* Offset of the precision in a marshalled rounded float: its first field. *)
let precision_offset = payload_offset "Numbra.FR.t"

(* The precision of a rounded float, as its marshalled form records it. *)
let precision x = Int32.to_int (String.get_int32_be (marshalled_body x) precision_offset) land 0xFFFF_FFFF

(* Runs [f] with the default precision set to [p], then restores it. *)
let with_prec p f = with_setting FR.default_prec p f
