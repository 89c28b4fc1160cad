(* Helpers shared by the rounded-float tests. *)

open OUnit2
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

(* The marshalled data of a value without the runtime's 20-byte header. *)
let marshalled_body v =
  let s = Marshal.to_string v [] in
  String.sub s 20 (String.length s - 20)

(* Offset of the precision in a marshalled rounded float: the custom-block
   code, the identifier and its NUL, then the 4- and 8-byte structure
   sizes. *)
let precision_offset = 1 + String.length "Numbra.FR.t\000" + 4 + 8

(* The precision of a rounded float, as its marshalled form records it. *)
let precision x = Int32.to_int (String.get_int32_be (marshalled_body x) precision_offset) land 0xFFFF_FFFF

(* Runs [f] with the default precision set to [p], then restores it. *)
let with_prec p f =
  let saved = !FR.default_prec in
  FR.default_prec := p;
  Fun.protect ~finally:(fun () -> FR.default_prec := saved) f

let hex s = String.concat " " (List.init (String.length s) (fun i -> Printf.sprintf "%02x" (Char.code s.[i])))
