(* Correctly rounded floats: the module [FR], on MPFR, with its own default
   precision and rounding to nearest.  Starting it registers the kind. *)

let () = Exceptions.register ()

(* The rounded-float kind starts up last of the number kinds, after the GMP
   floats': naming their module puts it first in the link order. *)
module Started_after = F

external initialize : unit -> unit = "_calx_fr_initialize"

let () = initialize ()

type t

(* In MPFR's own numbering: the constructor's index is MPFR's mode. *)
type rounding_mode = Round_nearest | Round_zero | Round_up | Round_down

(* Every primitive, with the result's precision and the rounding mode
   as arguments. *)
module Explicit = struct
  external create : int -> unit -> t = "_calx_fr_create"
  external from_z : int -> rounding_mode -> Z.t -> t = "_calx_fr_from_z"
  external from_q : int -> rounding_mode -> Q.t -> t = "_calx_fr_from_q"
  external from_si : int -> rounding_mode -> int -> t = "_calx_fr_from_si"
  external from_float : int -> rounding_mode -> float -> t = "_calx_fr_from_float"
  external to_float : rounding_mode -> t -> float = "_calx_fr_to_float"
  external to_z_exp : t -> Z.t * int = "_calx_fr_to_z_exp"

  external to_string_exp_base_digits : rounding_mode -> int -> int -> t -> string * int
    = "_calx_fr_to_string_exp_base_digits"

  external from_string : int -> rounding_mode -> int -> string -> t = "_calx_fr_from_string"
  external add_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_add_ui"
  external add : int -> rounding_mode -> t -> t -> t = "_calx_fr_add"
  external sub_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_sub_ui"
  external sub : int -> rounding_mode -> t -> t -> t = "_calx_fr_sub"
  external mul_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_mul_ui"
  external mul : int -> rounding_mode -> t -> t -> t = "_calx_fr_mul"
  external div_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_div_ui"
  external div : int -> rounding_mode -> t -> t -> t = "_calx_fr_div"
  external ui_sub : int -> rounding_mode -> int -> t -> t = "_calx_fr_ui_sub"
  external ui_div : int -> rounding_mode -> int -> t -> t = "_calx_fr_ui_div"
  external mul_2ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_mul_2ui"
  external div_2ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_div_2ui"
  external pow_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_pow_ui"
  external pow : int -> rounding_mode -> t -> t -> t = "_calx_fr_pow"
  external ui_pow : int -> rounding_mode -> int -> t -> t = "_calx_fr_ui_pow"
  external neg : int -> rounding_mode -> t -> t = "_calx_fr_neg"
  external abs : int -> rounding_mode -> t -> t = "_calx_fr_abs"
  external sin : int -> rounding_mode -> t -> t = "_calx_fr_sin"
  external cos : int -> rounding_mode -> t -> t = "_calx_fr_cos"
  external tan : int -> rounding_mode -> t -> t = "_calx_fr_tan"
  external asin : int -> rounding_mode -> t -> t = "_calx_fr_asin"
  external acos : int -> rounding_mode -> t -> t = "_calx_fr_acos"
  external atan : int -> rounding_mode -> t -> t = "_calx_fr_atan"
  external sinh : int -> rounding_mode -> t -> t = "_calx_fr_sinh"
  external cosh : int -> rounding_mode -> t -> t = "_calx_fr_cosh"
  external tanh : int -> rounding_mode -> t -> t = "_calx_fr_tanh"
  external asinh : int -> rounding_mode -> t -> t = "_calx_fr_asinh"
  external acosh : int -> rounding_mode -> t -> t = "_calx_fr_acosh"
  external atanh : int -> rounding_mode -> t -> t = "_calx_fr_atanh"
  external sqrt : int -> rounding_mode -> t -> t = "_calx_fr_sqrt"
  external exp : int -> rounding_mode -> t -> t = "_calx_fr_exp"
  external exp2 : int -> rounding_mode -> t -> t = "_calx_fr_exp2"
  external rint : int -> rounding_mode -> t -> t = "_calx_fr_rint"
  external ceil : int -> t -> t = "_calx_fr_ceil"
  external floor : int -> t -> t = "_calx_fr_floor"
  external trunc : int -> t -> t = "_calx_fr_trunc"
  external reldiff : int -> rounding_mode -> t -> t -> t = "_calx_fr_reldiff"
  external urandomb : int -> Random.randstate_t -> t = "_calx_fr_urandomb"
  external log : int -> rounding_mode -> t -> t = "_calx_fr_log"
  external log2 : int -> rounding_mode -> t -> t = "_calx_fr_log2"
  external log10 : int -> rounding_mode -> t -> t = "_calx_fr_log10"
  external log1p : int -> rounding_mode -> t -> t = "_calx_fr_log1p"
  external expm1 : int -> rounding_mode -> t -> t = "_calx_fr_expm1"
  external cbrt : int -> rounding_mode -> t -> t = "_calx_fr_cbrt"
  external hypot : int -> rounding_mode -> t -> t -> t = "_calx_fr_hypot"
  external atan2 : int -> rounding_mode -> t -> t -> t = "_calx_fr_atan2"
  external const_pi : int -> rounding_mode -> t = "_calx_fr_const_pi"
  external const_log2 : int -> rounding_mode -> t = "_calx_fr_const_log2"
  external const_euler : int -> rounding_mode -> t = "_calx_fr_const_euler"
end

(* A comparison's answer, or Stack_overflow for the one that the noalloc
   comparisons give when the stack guard stops them (max_int, which no
   comparison answers).  Defined in each module that needs it, so that it
   is inlined into the comparisons. *)
let[@inline] compared c = if c = max_int then raise Stack_overflow else c

external cmp_answer : t -> t -> int = "_calx_fr_cmp" [@@noalloc]

let[@inline] cmp a b = compared (cmp_answer a b)
external sgn : t -> int = "_calx_fr_sgn" [@@noalloc]
external eq : t -> t -> int -> bool = "_calx_fr_eq" [@@noalloc]
external is_nan : t -> bool = "_calx_fr_is_nan" [@@noalloc]
external urandomb : int -> Random.randstate_t -> t = "_calx_fr_urandomb"

external cmp_si_answer : t -> int -> int = "_calx_fr_cmp_si" [@@noalloc]

let[@inline] cmp_si a n = compared (cmp_si_answer a n)

(* Texts, [create] and [zero] keep the precision of start-up. *)
let start_up_prec = 120
let default_prec = ref start_up_prec
let create () = Explicit.create start_up_prec ()

(* Every operation below that makes a number reads the cell at each call
   and rounds to nearest. *)
external prec_range : unit -> int * int = "_calx_fr_prec_range"

let prec_bounds = prec_range ()

(* The cell's precision, for the operation [name]. *)
let prec name = Exceptions.default_prec "Numbra.FR.default_prec" prec_bounds name !default_prec
let from_z z = Explicit.from_z (prec "Numbra.FR.from_z") Round_nearest z
let from_q q = Explicit.from_q (prec "Numbra.FR.from_q") Round_nearest q
let from_si n = Explicit.from_si (prec "Numbra.FR.from_si") Round_nearest n

(* Refusals under the name called. *)
let renamed = Exceptions.renamed

let from_int n = Explicit.from_si (prec "Numbra.FR.from_int") Round_nearest n

let from_float x = Explicit.from_float (prec "Numbra.FR.from_float") Round_nearest x

let from_string_base base text =
  Explicit.from_string start_up_prec Round_nearest base text

let from_string text = from_string_base 10 text
let to_float x = Explicit.to_float Round_nearest x

(* Should the primitives be missing from a build, [zero] is left as a
   [create] NaN. *)
let zero = try from_si 0 with Exceptions.Unimplemented _ -> create ()
let add a b = Explicit.add (prec "Numbra.FR.add") Round_nearest a b
let sub a b = Explicit.sub (prec "Numbra.FR.sub") Round_nearest a b
let mul a b = Explicit.mul (prec "Numbra.FR.mul") Round_nearest a b
let div a b = Explicit.div (prec "Numbra.FR.div") Round_nearest a b
let reldiff a b = Explicit.reldiff (prec "Numbra.FR.reldiff") Round_nearest a b
let add_ui a n = Explicit.add_ui (prec "Numbra.FR.add_ui") Round_nearest a n
let sub_ui a n = Explicit.sub_ui (prec "Numbra.FR.sub_ui") Round_nearest a n
let mul_ui a n = Explicit.mul_ui (prec "Numbra.FR.mul_ui") Round_nearest a n
let div_ui a n = Explicit.div_ui (prec "Numbra.FR.div_ui") Round_nearest a n
let neg a = Explicit.neg (prec "Numbra.FR.neg") Round_nearest a
let abs a = Explicit.abs (prec "Numbra.FR.abs") Round_nearest a

(* The reciprocal, through the division; 1 is exact at any precision. *)
let one = Explicit.from_si 1 Round_nearest 1
let inv a = renamed "Numbra.FR.div" "Numbra.FR.inv" (Explicit.div (prec "Numbra.FR.inv") Round_nearest one) a
let sin a = Explicit.sin (prec "Numbra.FR.sin") Round_nearest a
let cos a = Explicit.cos (prec "Numbra.FR.cos") Round_nearest a
let tan a = Explicit.tan (prec "Numbra.FR.tan") Round_nearest a
let asin a = Explicit.asin (prec "Numbra.FR.asin") Round_nearest a
let acos a = Explicit.acos (prec "Numbra.FR.acos") Round_nearest a
let atan a = Explicit.atan (prec "Numbra.FR.atan") Round_nearest a
let sinh a = Explicit.sinh (prec "Numbra.FR.sinh") Round_nearest a
let cosh a = Explicit.cosh (prec "Numbra.FR.cosh") Round_nearest a
let tanh a = Explicit.tanh (prec "Numbra.FR.tanh") Round_nearest a
let asinh a = Explicit.asinh (prec "Numbra.FR.asinh") Round_nearest a
let acosh a = Explicit.acosh (prec "Numbra.FR.acosh") Round_nearest a
let atanh a = Explicit.atanh (prec "Numbra.FR.atanh") Round_nearest a
let sqrt a = Explicit.sqrt (prec "Numbra.FR.sqrt") Round_nearest a
let exp a = Explicit.exp (prec "Numbra.FR.exp") Round_nearest a
let exp2 a = Explicit.exp2 (prec "Numbra.FR.exp2") Round_nearest a
let pow a b = Explicit.pow (prec "Numbra.FR.pow") Round_nearest a b
let pow_ui a n = Explicit.pow_ui (prec "Numbra.FR.pow_ui") Round_nearest a n
let floor a = Explicit.floor (prec "Numbra.FR.floor") a
let ceil a = Explicit.ceil (prec "Numbra.FR.ceil") a
let trunc a = Explicit.trunc (prec "Numbra.FR.trunc") a
let rint a = Explicit.rint (prec "Numbra.FR.rint") Round_nearest a
let equal a b = eq a b 90

(* One digit before the point and an explicit decimal exponent:
   "1.41120008059867222100744802808E-1".  The sign stays inside MPFR's
   digit text, so the point goes after the sign and the first digit.  The
   marker is "@" wherever "E" could be a digit.  NaN and the infinities
   keep MPFR's own text, which [from_string_base] reads back. *)
let to_string_base_digits mode base digits x =
  let mantissa, exponent = Explicit.to_string_exp_base_digits mode base digits x in
  if String.contains mantissa '@' then mantissa
  else
    let marker = if base > 10 || base < -10 then "@" else "E" in
    let n = String.length mantissa in
    let lead = if mantissa.[0] = '-' then 2 else 1 in
    let body =
      if n > 1 then String.sub mantissa 0 lead ^ "." ^ String.sub mantissa lead (n - lead)
      else mantissa
    in
    body ^ marker ^ string_of_int (exponent - 1)

let to_string x = to_string_base_digits Round_nearest 10 10 x

(* [x] rounded to an integer by [shift], the division by a power of two
   rounding in the wanted direction. *)
let to_z_rounding name shift x =
  let invalid () = invalid_arg (name ^ ": not a finite number") in
  if is_nan x then invalid ();
  if sgn x = 0 then Z.zero
  else
    let m, e = Explicit.to_z_exp x in
    if Z.sgn m = 0 then invalid () (* an infinity *)
    else if e < 0 then shift m (-e)
    else Z.mul_2exp m e

let to_z_f x = to_z_rounding "Numbra.FR.to_z_f" Z.fdiv_q_2exp x
let to_z_c x = to_z_rounding "Numbra.FR.to_z_c" Z.cdiv_q_2exp x
let to_z_t x = to_z_rounding "Numbra.FR.to_z_t" Z.tdiv_q_2exp x

(* Further functions at the current precision, rounded to nearest. *)
external get_prec : t -> int = "_calx_fr_get_prec" [@@noalloc]
external is_inf : t -> bool = "_calx_fr_is_inf" [@@noalloc]
external is_number : t -> bool = "_calx_fr_is_number" [@@noalloc]
external is_zero : t -> bool = "_calx_fr_is_zero" [@@noalloc]

let log a = Explicit.log (prec "Numbra.FR.log") Round_nearest a
let log2 a = Explicit.log2 (prec "Numbra.FR.log2") Round_nearest a
let log10 a = Explicit.log10 (prec "Numbra.FR.log10") Round_nearest a
let log1p a = Explicit.log1p (prec "Numbra.FR.log1p") Round_nearest a
let expm1 a = Explicit.expm1 (prec "Numbra.FR.expm1") Round_nearest a
let cbrt a = Explicit.cbrt (prec "Numbra.FR.cbrt") Round_nearest a
let hypot a b = Explicit.hypot (prec "Numbra.FR.hypot") Round_nearest a b
let atan2 y x = Explicit.atan2 (prec "Numbra.FR.atan2") Round_nearest y x
let const_pi () = Explicit.const_pi (prec "Numbra.FR.const_pi") Round_nearest
let const_log2 () = Explicit.const_log2 (prec "Numbra.FR.const_log2") Round_nearest
let const_euler () = Explicit.const_euler (prec "Numbra.FR.const_euler") Round_nearest

(* Equal values: NaN equals nothing, and +0 equals -0. *)
let equal_value a b = (not (is_nan a || is_nan b)) && cmp a b = 0

(* Texts at the current precision. *)
let read name base text =
  renamed "Numbra.FR.from_string_base" name (Explicit.from_string (prec name) Round_nearest base) text

let of_string_base base text = read "Numbra.FR.of_string_base" base text
let of_string text = read "Numbra.FR.of_string" 10 text

(* All the digits that reading back at the number's own precision
   needs. *)
let pp_print fmt x = Format.pp_print_string fmt (to_string_base_digits Round_nearest 10 0 x)

let pp = pp_print

(* The exact value m 2^e of a finite number. *)
let to_q x =
  if not (is_number x) then invalid_arg "Numbra.FR.to_q: not a finite number (NaN or an infinity)";
  if sgn x = 0 then Q.zero
  else
    let m, e = Explicit.to_z_exp x in
    if e >= 0 then Q.from_z (Z.mul_2exp m e) else Q.div_2exp (Q.from_z m) (-e)

(* The operators, at the current precision and rounding to nearest; the
   comparisons are false where NaN takes part, but for [<>]. *)
module Infix = struct
  let ( ~- ) = neg
  let ( ~+ ) (a : t) = a
  let ( + ) = add
  let ( - ) = sub
  let ( * ) = mul
  let ( / ) = div
  let ( ** ) = pow
  let ordered a b = not (is_nan a || is_nan b)
  let ( = ) = equal_value
  let ( <> ) a b = not (equal_value a b)
  let ( < ) a b = ordered a b && cmp a b < 0
  let ( > ) a b = ordered a b && cmp a b > 0
  let ( <= ) a b = ordered a b && cmp a b <= 0
  let ( >= ) a b = ordered a b && cmp a b >= 0
  let ( ~$ ) = from_int
end
