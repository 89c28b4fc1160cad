(** Arbitrary-precision binary floats with correct rounding, on MPFR.

    {2 Precision and rounding}

    Every number carries its own precision, exactly the number of bits it
    was made with, fixed for its life.  An operation returns a fresh number
    at the precision of {!FR.default_prec} at the moment of the call, whatever
    its operands' precisions, correctly rounded to nearest (ties to even).
    {!FR.Explicit} offers every operation with the precision and the rounding
    mode as arguments.  Numbers never change after they are made.

    Precisions range from 1 to 2{^32} - 1 bits: MPFR's own bound on this
    platform is higher, but the marshalled form carries the precision in 32
    bits, so a number that could not be marshalled is never made.  Every
    operation that makes a number checks the precision it is given.  It
    raises [Invalid_argument] with the operation's name and the reason (as
    ["Numbra.FR.add: precision 0 outside 1 to 4294967295"]) for a
    precision outside that range, and a defaulted operation when
    {!default_prec} holds one, as the cell's fault (as
    ["Numbra.FR.default_prec: 0 is not a precision (1 to 4294967295); read by Numbra.FR.sqrt"]), and [Out_of_memory] for a precision whose storage this machine
    cannot hold.

    {2 Special values}

    A number may also be NaN, an infinity or a signed zero, as MPFR defines
    them, and these carry every exceptional result: no arithmetic raises
    [Division_by_zero].  [div one zero] is plus infinity, [div zero zero]
    and [sqrt (from_int (-1))] are NaN, and a result beyond MPFR's exponent
    range (binary exponents within ±(2{^30} - 1)) overflows to an infinity
    or underflows to zero.  NaN compares as equal to every number, by {!FR.cmp}
    as by the polymorphic comparison, and has sign 0; only {!FR.is_nan} tells
    it apart.

    {2 Comparison and marshalling}

    Numbers compare by value with the polymorphic comparison ([compare],
    [=]), whatever their precisions: [+0] equals [-0], and NaN equals
    everything.  They have no hash of their own, so [Hashtbl.hash] does not
    look at their value.  A number marshals under the identifier
    ["Numbra.FR.t"] as its precision and a base-16 text
    [[-]0.<digits>@<decimal exponent>] with as many digits as reading back
    needs, or MPFR's ["@NaN@"], ["@Inf@"] or ["-@Inf@"]; it reads back with
    the same precision, equal to the one written, a negative zero as a
    negative zero.  Reading marshalled data fails with [Failure] on a number
    the marshaller cannot have written (a precision out of range, a text
    length no number of that precision has, a text MPFR does not read).

    {[
open Numbra

let () =
  FR.default_prec := 100;
  print_endline (FR.to_string (FR.sqrt (FR.from_int 2)));
  let e = FR.exp (FR.from_int 1) in
  print_endline (FR.to_string_base_digits FR.Round_nearest 10 30 e);
  (* 1/3 rounded down and up at 10 bits, each in the digits that read
     back to it. *)
  let third mode = FR.Explicit.from_q 10 mode (Q.from_si 1 3) in
  let digits x = FR.to_string_base_digits FR.Round_nearest 10 0 x in
  Printf.printf "%s < 1/3 < %s\n"
    (digits (third FR.Round_down)) (digits (third FR.Round_up));
  FR.default_prec := 120
    ]}
    prints
    {v
1.414213562E0
2.71828182845904523536028747135E0
3.3301E-1 < 1/3 < 3.3350E-1
    v} *)

type t
(** An MPFR number. *)

(** Rounding modes, in MPFR's numbering. *)
type rounding_mode =
  | Round_nearest  (** To nearest, ties to the even neighbour: the mode of every defaulted operation. *)
  | Round_zero  (** Toward zero. *)
  | Round_up  (** Toward plus infinity. *)
  | Round_down  (** Toward minus infinity. *)

val zero : t
(** [+0] at precision 120, made at start-up.  (Were the rounded floats
    missing from a build, which they never are in this one, it would be
    the NaN of {!create}.) *)

val create : unit -> t
(** A fresh NaN at precision 120. *)

val default_prec : int ref
(** The precision, in bits, of the results of the operations below; 120 at
    start-up, separate from {!F.default_prec}.  Assign it at any time: each
    operation reads it when called.  {!zero}, {!create},
    {!from_string_base} and {!from_string} keep precision 120; {!urandomb}
    takes its own as an argument. *)

(** {2 Conversions} *)

val from_z : Z.t -> t
(** The integer, rounded to the current precision. *)

val from_q : Q.t -> t
(** The rational, rounded to the current precision. *)

val from_si : int -> t
(** The host integer, rounded to the current precision. *)

val from_int : int -> t
(** {!from_si}; a refused default precision is reported as read by
    [Numbra.FR.from_int]. *)

val from_float : float -> t
(** The double rounded to the current precision; NaN and the infinities
    are kept. *)

val to_float : t -> float
(** The nearest double (an infinity beyond the double range); NaN stays
    NaN. *)

val from_string_base : int -> string -> t
(** [from_string_base base s] reads [s] at precision 120 (the default
    precision at start-up, whatever {!default_prec} holds now), rounded to
    nearest.  The base is 2 to 62, or 0 to take it from a [0x] or [0b]
    prefix (decimal otherwise).  The text is MPFR's syntax: leading
    blanks, an optional sign, digits with an optional point, and an
    optional exponent in decimal after [@] (any base), [e] or [E] (bases
    up to 10), or [p] or [P] (a power of two, bases 2 and 16); also
    ["@NaN@"], ["@Inf@"], ["-@Inf@"] in any base (and ["nan"], ["inf"] up
    to base 16).  So [from_string_base 16 "1p2"] is 4 and
    [from_string_base 10 "15e-1"] is 1.5.
    @raise Invalid_argument
    ["Numbra.FR.from_string_base: invalid base 1 (0 or 2 to 62)"] for
    another base, ["Numbra.FR.from_string_base: invalid text at position
    3 in \"1.5x\""] for a text that MPFR does not read to its end (an
    empty text, trailing blanks or characters, an embedded NUL), with the
    position where its reading stops and the text (escaped, and cut after
    40 bytes, then followed by [...]). *)

val from_string : string -> t
(** [from_string_base 10]: {b always at precision 120}, whatever
    {!default_prec} holds.  After [default_prec := 1000],
    [from_string "0.1"] is still 0.1 rounded to 120 bits, wrong from its
    38th digit on; {!of_string} reads at the current precision.
    @raise Invalid_argument ["Numbra.FR.from_string_base: ..."] as it
    does. *)

val of_string : string -> t
(** The text, in {!from_string_base}'s syntax in base 10, read at the
    current precision ([!default_prec]) and rounded to nearest.
    @raise Invalid_argument ["Numbra.FR.of_string: invalid text ..."] (as
    {!from_string_base}) for a text that is not a number, and for a
    {!default_prec} that is not a precision.
    @raise Out_of_memory for a precision whose storage this machine
    cannot hold. *)

val of_string_base : int -> string -> t
(** [of_string_base base s]: {!from_string_base} at the current
    precision.
    @raise Invalid_argument ["Numbra.FR.of_string_base: ..."] with the
    reason for a base or a text that {!from_string_base} refuses, or a
    precision out of range.
    @raise Out_of_memory as {!of_string}. *)

(** {2 Arithmetic} *)

val add : t -> t -> t
(** [a + b], correctly rounded. *)

val sub : t -> t -> t
(** [a - b], correctly rounded. *)

val mul : t -> t -> t
(** [a * b], correctly rounded. *)

val div : t -> t -> t
(** A zero divisor gives a signed infinity, or NaN for [0 / 0]. *)

val reldiff : t -> t -> t
(** [reldiff a b] is the relative difference [|a - b| / a]. *)

val add_ui : t -> int -> t
(** [add_ui a n] is [a + n], [n] read as an unsigned word: [add_ui a (-1)]
    is a + 2{^64} - 1.  Likewise {!sub_ui}, {!mul_ui}, {!div_ui}. *)

val sub_ui : t -> int -> t
(** [a - n], [n] read as an unsigned word. *)

val mul_ui : t -> int -> t
(** [a * n], [n] read as an unsigned word. *)

val div_ui : t -> int -> t
(** [a / n], [n] read as an unsigned word (an infinity for 0). *)

val neg : t -> t
(** [-a]. *)

val abs : t -> t
(** [|a|]. *)

val inv : t -> t
(** The reciprocal [1 / a], by the division: an infinity of [a]'s sign for
    a zero [a]. *)

(** {2 Elementary functions}

    Correctly rounded; an operand outside a function's domain gives NaN
    (as [asin] of 2, [acosh] of 0).  The circular functions reduce their
    argument exactly, which takes time in proportion to its binary
    exponent: arguments near 2{^(2{^30})} take minutes. *)

val sin : t -> t
(** Sine (radians). *)

val cos : t -> t
(** Cosine. *)

val tan : t -> t
(** Tangent. *)

val asin : t -> t
(** Arc sine (NaN outside [-1, 1]). *)

val acos : t -> t
(** Arc cosine (NaN outside [-1, 1]). *)

val atan : t -> t
(** Arc tangent. *)

val sinh : t -> t
(** Hyperbolic sine. *)

val cosh : t -> t
(** Hyperbolic cosine. *)

val tanh : t -> t
(** Hyperbolic tangent. *)

val asinh : t -> t
(** Inverse hyperbolic sine. *)

val acosh : t -> t
(** Inverse hyperbolic cosine (NaN below 1). *)

val atanh : t -> t
(** Inverse hyperbolic tangent (NaN outside [-1, 1]). *)

val sqrt : t -> t
(** Square root (NaN for a negative number, -0 for -0). *)

val exp : t -> t
(** Exponential. *)

val exp2 : t -> t
(** 2{^a}. *)

val pow : t -> t -> t
(** [pow a b] is a{^b}, with the special cases of the C [pow]. *)

val pow_ui : t -> int -> t
(** [pow_ui a n] is a{^n}, [n] read as an unsigned word. *)

(** {2 Rounding to integers} *)

val floor : t -> t
(** The largest integer not above [a], fitted to the current precision
    rounding down: [floor (-1.5)] is [-2]. *)

val ceil : t -> t
(** The smallest integer not below [a], fitted rounding up: [ceil (-1.5)]
    is [-1]. *)

val trunc : t -> t
(** [a] rounded toward zero to an integer: [trunc (-1.5)] is [-1]. *)

val rint : t -> t
(** [a] rounded to the nearest integer, halves to even: [rint 2.5] is 2,
    [rint 3.5] is 4. *)

(** {2 Equality and text} *)

val equal : t -> t -> bool
(** [eq a b 90]: equal in their first 90 bits, which is not equality of
    values: two numbers that differ beyond their 90th bit are [equal]
    (and NaN is [equal] to nothing).  {!equal_value} compares values. *)

val to_string_base_digits : rounding_mode -> int -> int -> t -> string
(** [to_string_base_digits mode base digits x]: [x] with one digit before
    the point and an explicit exponent, its power of the base in decimal,
    after ["E"] in bases up to 10 and after ["@"] in larger ones (and in
    bases -11 to -36), as ["1.41120008059867222100744802808E-1"].  Exactly
    [digits] significant digits are written, rounded in [mode], trailing
    zeros kept; [digits = 0] writes as many as reading back at [x]'s
    precision needs.  The sign, when there is one, comes before the first
    digit, a negative zero included ([-0.000000000E-1]); a one-digit text
    gets no point unless it has a sign (["5E0"], ["-5.E0"]).  NaN and the
    infinities are MPFR's ["@NaN@"], ["@Inf@"] and ["-@Inf@"].  Every such
    text reads in the base's absolute value ({!from_string_base}, or
    {!Explicit.from_string} at another precision); written with
    [digits = 0], it reads back at [x]'s precision as [x].  The base is 2
    to 62 (lower-case letters up to 36), or -2 to -36 for upper-case
    letters.
    @raise Invalid_argument
    ["Numbra.FR.to_string_base_digits: invalid base 1 (2 to 62, or -2 to -36)"]
    for another base,
    ["Numbra.FR.to_string_base_digits: negative digit count -1"].
    @raise Out_of_memory for more digits than this machine can hold. *)

val to_string : t -> string
(** [to_string_base_digits Round_nearest 10 10]: [to_string (from_int
    578)] is ["5.780000000E2"]. *)

val to_z_f : t -> Z.t
(** The number rounded to an integer toward minus infinity: [to_z_f] of
    -2.5 is -3; {!Z.zero} itself for a zero.
    @raise Invalid_argument ["Numbra.FR.to_z_f: not a finite number"] for
    NaN or an infinity.
    @raise Out_of_memory if the integer is too large to store. *)

val to_z_c : t -> Z.t
(** Toward plus infinity: [to_z_c] of -2.5 is -2.
    @raise Invalid_argument ["Numbra.FR.to_z_c: not a finite number"] for
    NaN or an infinity.
    @raise Out_of_memory if the integer is too large to store. *)

val to_z_t : t -> Z.t
(** Toward zero: [to_z_t] of -2.5 is -2, of 2.5 is 2.
    @raise Invalid_argument ["Numbra.FR.to_z_t: not a finite number"] for
    NaN or an infinity.
    @raise Out_of_memory if the integer is too large to store. *)

(** {2 Logarithms, roots, constants}

    At the current precision, rounded to nearest, as the functions above;
    a precision out of range raises [Invalid_argument] with the
    cell's name and the function's (see above), one
    whose storage this
    machine cannot hold [Out_of_memory]. *)

val log : t -> t
(** Natural logarithm: NaN below 0, minus infinity at 0. *)

val log2 : t -> t
(** Base-2 logarithm. *)

val log10 : t -> t
(** Base-10 logarithm. *)

val log1p : t -> t
(** [log (1 + a)], accurate near 0 (NaN below -1). *)

val expm1 : t -> t
(** [exp a - 1], accurate near 0. *)

val cbrt : t -> t
(** The real cube root: [cbrt (-8)] is -2. *)

val hypot : t -> t -> t
(** [hypot a b] is sqrt (a{^2} + b{^2}), without overflow on the
    way. *)

val atan2 : t -> t -> t
(** [atan2 y x]: the angle of the point [(x, y)], in [\[-pi, pi\]], with
    the special cases of the C [atan2]. *)

val const_pi : unit -> t
(** pi. *)

val const_log2 : unit -> t
(** The natural logarithm of 2. *)

val const_euler : unit -> t
(** Euler's constant, 0.5772... *)

(** {2 Classification} *)

external get_prec : t -> int = "_calx_fr_get_prec" [@@noalloc]
(** The number's own precision, in bits. *)

external is_inf : t -> bool = "_calx_fr_is_inf" [@@noalloc]
(** Whether the number is an infinity, of either sign. *)

external is_number : t -> bool = "_calx_fr_is_number" [@@noalloc]
(** Whether the number is neither NaN nor an infinity. *)

external is_zero : t -> bool = "_calx_fr_is_zero" [@@noalloc]
(** Whether the number is +0 or -0. *)

val equal_value : t -> t -> bool
(** Equality of values, whatever the precisions: [+0] equals [-0], and
    NaN equals nothing, itself included. *)

val pp_print : Format.formatter -> t -> unit
(** Writes {!to_string_base_digits}[ Round_nearest 10 0 x]: as many
    digits as reading back at [x]'s precision needs. *)

(** {2 Operations with a precision of their own} *)

val cmp : t -> t -> int
(** Negative, zero or positive as [a < b], [a = b], [a > b]; 0 when either
    is NaN.
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

external sgn : t -> int = "_calx_fr_sgn" [@@noalloc]
(** -1, 0 or 1; 0 for both zeros and for NaN. *)

external eq : t -> t -> int -> bool = "_calx_fr_eq" [@@noalloc]
(** [eq a b nbits]: whether [a] and [b] have the same sign and exponent
    and agree in their first [nbits] bits ([nbits] read as an unsigned
    word); false when either is NaN, true for [+0] and [-0]. *)

external is_nan : t -> bool = "_calx_fr_is_nan" [@@noalloc]

external urandomb : int -> Random.randstate_t -> t = "_calx_fr_urandomb"
(** [urandomb prec state]: uniform in \[0, 1) at precision [prec];
    advances [state].
    @raise Invalid_argument
    ["Numbra.FR.urandomb: precision 0 outside 1 to 4294967295"]. *)

(** {2 Further operations} *)

val cmp_si : t -> int -> int
(** [cmp_si a n]: the order of [a] and the host integer [n]; 0 for a
    NaN [a].
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

(** Every primitive, with the result's precision in bits and (except for
    the integer roundings) the rounding mode as its first arguments: the
    operations above are these at [!default_prec] and [Round_nearest].
    Each raises [Invalid_argument] (with the name of the operation, as
    ["Numbra.FR.sin: precision 0 outside 1 to 4294967295"]) or
    [Out_of_memory] for an
    unusable precision, as
    the operations above do.

    {[
let () =
  let open Numbra.FR in
  (* 2/3 at 8 bits, rounded down and up: a unit of 1/256 apart. *)
  let two_thirds mode = Explicit.div 8 mode (from_int 2) (from_int 3) in
  let exact x = Numbra.Q.to_string (Numbra.Q.from_float (to_float x)) in
  Printf.printf "%s < 2/3 < %s\n"
    (exact (two_thirds Round_down)) (exact (two_thirds Round_up))
    ]}
    prints
    {v
85/128 < 2/3 < 171/256
    v} *)
module Explicit : sig
  external create : int -> unit -> t = "_calx_fr_create"
  (** [create prec ()]: a fresh NaN at precision [prec]. *)

  external from_z : int -> rounding_mode -> Z.t -> t = "_calx_fr_from_z"
  external from_q : int -> rounding_mode -> Q.t -> t = "_calx_fr_from_q"
  external from_si : int -> rounding_mode -> int -> t = "_calx_fr_from_si"

  external from_float : int -> rounding_mode -> float -> t = "_calx_fr_from_float"
  (** [from_float 2 Round_up 1.25] is 1.5; in the other three modes it is
      1. *)

  external to_float : rounding_mode -> t -> float = "_calx_fr_to_float"

  external to_z_exp : t -> Z.t * int = "_calx_fr_to_z_exp"
  (** [(m, e)] with x = m * 2{^e} exactly, [m] an integer of [x]'s
      precision in bits carrying its sign: [to_z_exp] of 3 at precision 53
      is (3 * 2{^51}, -51).  For a zero, NaN or an infinity, [m] is 0
      (and [e] MPFR's least exponent). *)

  external to_string_exp_base_digits : rounding_mode -> int -> int -> t -> string * int
    = "_calx_fr_to_string_exp_base_digits"
  (** [to_string_exp_base_digits mode base digits x] is [(m, e)]: [x] is
      0.m * base{^e}, [m] the digits (a leading [-] when [x]'s sign is
      negative, trailing zeros kept), [digits] of them or, for 0, as many
      as reading back at [x]'s precision needs.  For NaN and the
      infinities, [m] is MPFR's text and [e] is 0.
      @raise Invalid_argument
      ["Numbra.FR.to_string_base_digits: invalid base 1 (2 to 62, or -2 to -36)"]
      for a base outside 2 to 62 and -2 to -36,
      ["Numbra.FR.to_string_base_digits: negative digit count -1"].
      @raise Out_of_memory for more digits than this machine can hold. *)

  external from_string : int -> rounding_mode -> int -> string -> t = "_calx_fr_from_string"
  (** [from_string prec mode base s]: as {!FR.from_string_base}, at [prec]
      and in [mode].
      @raise Invalid_argument ["Numbra.FR.from_string_base: ..."] as it
      does. *)

  external add_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_add_ui"
  external add : int -> rounding_mode -> t -> t -> t = "_calx_fr_add"
  external sub_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_sub_ui"
  external sub : int -> rounding_mode -> t -> t -> t = "_calx_fr_sub"
  external mul_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_mul_ui"
  external mul : int -> rounding_mode -> t -> t -> t = "_calx_fr_mul"
  external div_ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_div_ui"
  external div : int -> rounding_mode -> t -> t -> t = "_calx_fr_div"

  external ui_sub : int -> rounding_mode -> int -> t -> t = "_calx_fr_ui_sub"
  (** [ui_sub prec mode n a] is [n - a], [n] read as an unsigned word;
      likewise {!ui_div} and {!ui_pow}. *)

  external ui_div : int -> rounding_mode -> int -> t -> t = "_calx_fr_ui_div"

  external mul_2ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_mul_2ui"
  (** [mul_2ui prec mode a k] is a * 2{^k}, [k] read as an unsigned
      word. *)

  external div_2ui : int -> rounding_mode -> t -> int -> t = "_calx_fr_div_2ui"
  (** [div_2ui prec mode a k] is a / 2{^k}. *)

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
  (** [rint prec mode a]: [a] rounded to an integer in [mode], then fitted
      to [prec] bits in [mode]. *)

  external ceil : int -> t -> t = "_calx_fr_ceil"
  external floor : int -> t -> t = "_calx_fr_floor"
  external trunc : int -> t -> t = "_calx_fr_trunc"
  external reldiff : int -> rounding_mode -> t -> t -> t = "_calx_fr_reldiff"

  external urandomb : int -> Random.randstate_t -> t = "_calx_fr_urandomb"
  (** {!FR.urandomb}. *)

  external log : int -> rounding_mode -> t -> t = "_calx_fr_log"
  external log2 : int -> rounding_mode -> t -> t = "_calx_fr_log2"
  external log10 : int -> rounding_mode -> t -> t = "_calx_fr_log10"
  external log1p : int -> rounding_mode -> t -> t = "_calx_fr_log1p"
  external expm1 : int -> rounding_mode -> t -> t = "_calx_fr_expm1"
  external cbrt : int -> rounding_mode -> t -> t = "_calx_fr_cbrt"
  external hypot : int -> rounding_mode -> t -> t -> t = "_calx_fr_hypot"

  external atan2 : int -> rounding_mode -> t -> t -> t = "_calx_fr_atan2"
  (** [atan2 prec mode y x]. *)

  external const_pi : int -> rounding_mode -> t = "_calx_fr_const_pi"
  (** [const_pi prec mode]: pi at [prec] bits, rounded in [mode];
      likewise {!const_log2} and {!const_euler}. *)

  external const_log2 : int -> rounding_mode -> t = "_calx_fr_const_log2"
  external const_euler : int -> rounding_mode -> t = "_calx_fr_const_euler"
end

val pp : Format.formatter -> t -> unit
(** {!pp_print}: every digit that reading back at the number's own
    precision needs; for [Format]'s [%a] and [[@@deriving show]]. *)

val to_q : t -> Q.t
(** The exact value of a finite number, as a rational (both zeros give 0).
    @raise Invalid_argument
    ["Numbra.FR.to_q: not a finite number (NaN or an infinity)"]. *)

(** The operators, for [FR.Infix.(a + b * c)] or [let open FR.Infix in]:
    the arithmetic at {!default_prec}, rounding to nearest, and
    comparisons of values. *)
module Infix : sig
  val ( ~- ) : t -> t
  (** {!neg}. *)

  val ( ~+ ) : t -> t
  (** The identity. *)

  val ( + ) : t -> t -> t
  (** {!add}. *)

  val ( - ) : t -> t -> t
  (** {!sub}. *)

  val ( * ) : t -> t -> t
  (** {!mul}. *)

  val ( / ) : t -> t -> t
  (** {!div}. *)

  val ( ** ) : t -> t -> t
  (** {!pow}. *)

  val ( = ) : t -> t -> bool
  (** {!equal_value}: [+0 = -0], and NaN equals nothing. *)

  val ( <> ) : t -> t -> bool
  (** Not [=]: true when either is NaN. *)

  val ( < ) : t -> t -> bool
  (** The order of values; false when either is NaN, as are [>], [<=] and
      [>=]. *)

  val ( > ) : t -> t -> bool
  val ( <= ) : t -> t -> bool
  val ( >= ) : t -> t -> bool

  val ( ~$ ) : int -> t
  (** {!from_int}. *)
end
