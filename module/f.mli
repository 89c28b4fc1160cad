(** Arbitrary-precision binary floats on GMP's [mpf] type.

    {2 Precision}

    Every float carries its own precision, fixed when it is made: a request
    for [p] bits gives at least [p] (GMP rounds up to whole 64-bit limbs, so
    the default 120 gives 128).  An operation returns a fresh float at the
    precision of {!F.default_prec} at the moment of the call, whatever its
    operands' precisions, and truncates its result to it (toward zero) as
    GMP's float operations do: results are not correctly rounded (see {!FR}
    for that).  Floats never change after they are made.

    Every operation that makes a float checks the precision it is given.  It
    raises [Invalid_argument] with the operation's name and the reason (as
    ["Numbra.F.create: precision 0 outside 1 to 137438953152"]) for a
    precision below 1 or beyond what GMP can count, about 2{^37} bits (a
    negative precision is such a one), a defaulted operation when
    {!default_prec} holds one, as the cell's fault (as
    ["Numbra.F.default_prec: 0 is not a precision (1 to 137438953152); read by Numbra.F.inv"]),
    and
    [Out_of_memory] for a precision whose storage would take more than a
    quarter of this machine's memory.

    {2 Exponent range}

    A non-zero float's binary exponent stays within about ±2{^46} (GMP's
    exponent counts 64-bit limbs; it is kept within ±2{^40} of them, far
    from where GMP's own arithmetic on it overflows).  An operation whose
    result would leave that range raises [Invalid_argument] with its name.

    {2 Comparison and marshalling}

    Floats compare by value with the polymorphic comparison ([compare], [=]),
    whatever their precisions; they have no hash of their own, so
    [Hashtbl.hash] does not look at their value.  A float marshals under the
    identifier ["Numbra.F.t"] as its precision and its exact digits in base
    16, and reads back equal, with the same precision.  The form holds the
    precision in 32 bits and the base-16 exponent in a signed 32-bit word: a
    float beyond either (more than 2{^32} - 1 bits, or a magnitude beyond
    about 2{^±(2{^33})}) cannot be marshalled, and [Marshal] refuses it
    with the runtime's
    [Invalid_argument "output_value: abstract value (Custom)"] before
    writing anything.  Reading marshalled data fails with
    [Failure] on a float the marshaller cannot have written.

    {[
open Numbra

let () =
  F.default_prec := 100;
  let third = F.div (F.from_int 1) (F.from_int 3) in
  print_endline (F.to_string_base_digits 10 35 third);
  (* Truncated quotients: three thirds fall short of 1. *)
  let three_thirds = F.mul third (F.from_int 3) in
  print_endline (F.to_string (F.sub (F.from_int 1) three_thirds));
  F.default_prec := 120
    ]}
    prints
    {v
3.3333333333333333333333333333333333E-1
1.593091911E-58
    v} *)

type t
(** A GMP float. *)

val zero : t
(** 0 at precision 120, made at start-up. *)

val default_prec : int ref
(** The precision, in bits, of the results of the operations below; 120 at
    start-up.  Assign it at any time: each operation reads it when called.
    {!zero}, {!from_string_base} and {!from_string} keep precision 120;
    {!create}, {!random2} and {!urandomb} take theirs as an argument. *)

(** {2 Conversions} *)

val from_z : Z.t -> t
(** The integer, truncated toward zero to the current precision. *)

val from_q : Q.t -> t
(** The rational, truncated toward zero to the current precision. *)

val from_si : int -> t
(** The host integer, exactly, at the current precision. *)

val from_int : int -> t
(** {!from_si}; a refused default precision is reported as read by
    [Numbra.F.from_int]. *)

val from_float : float -> t
(** The float's value, exact from 64 bits of precision on.
    @raise Invalid_argument ["Numbra.F.from_float: not a finite float"]
    for NaN or an infinity. *)

val from_string_base : int -> string -> t
(** [from_string_base base s] reads [s] at precision 120 (the default
    precision at start-up, whatever {!default_prec} holds now).  The base
    is 2 to 62, or -62 to -2 for a base whose exponent is written in
    decimal.  The text is GMP's float syntax: blanks, an optional [-], digits
    with an optional point, and an optional exponent after [@], or after
    [e] or [E] in bases up to 10, written in the base when it is positive
    (and up to 2{^44} in magnitude); up to 36 letters are read in either
    case.  So [from_string_base 10 "15e-1"] and [from_string_base 16
    "0.18@1"] are 1.5.
    @raise Invalid_argument
    ["Numbra.F.from_string_base: invalid base 1 (2 to 62, or -2 to -62)"]
    for another base, ["Numbra.F.from_string_base: invalid text \"1.5.5\""]
    for a text that is not read to its end as a float (an empty text,
    ["1.5.5"], a stray character after the exponent; an embedded NUL is
    reported with its position, as ["invalid text at position 1 in
    \"1\\0002\""]), ["Numbra.F.from_string_base: exponent out of range
    in \"1e17592186044417\""] for one whose exponent is out of range.  The
    text is escaped, and cut after 40 bytes (then followed by [...]). *)

val from_string : string -> t
(** [from_string_base 10].
    @raise Invalid_argument ["Numbra.F.from_string_base: ..."] as it
    does. *)

(** {2 Arithmetic} *)

val add : t -> t -> t
(** [a + b], truncated to the current precision. *)

val sub : t -> t -> t
(** [a - b], truncated to the current precision. *)

val mul : t -> t -> t
(** [a * b], truncated to the current precision. *)

val div : t -> t -> t
(** @raise Division_by_zero if the divisor is zero. *)

val reldiff : t -> t -> t
(** [reldiff a b] is the relative difference [|a - b| / a]; 0 when both
    are zero and 1 when only [a] is. *)

val add_ui : t -> int -> t
(** [add_ui a n] is [a + n], [n] read as an unsigned word: [add_ui one
    (-1)] is 2{^64}.  Likewise {!sub_ui}, {!mul_ui}, {!div_ui}. *)

val sub_ui : t -> int -> t
(** [a - n], [n] read as an unsigned word. *)

val mul_ui : t -> int -> t
(** [a * n], [n] read as an unsigned word. *)

val div_ui : t -> int -> t
(** @raise Division_by_zero if the divisor is 0 (a negative divisor is not
    zero: [-1] stands for 2{^64} - 1). *)

val neg : t -> t
(** [-a]. *)

val abs : t -> t
(** [|a|]. *)

val inv : t -> t
(** The reciprocal [1 / a], by the division.
    @raise Division_by_zero if [a] is zero. *)

val floor : t -> t
(** Rounded down to an integer: [floor (-1.5)] is [-2]. *)

val ceil : t -> t
(** Rounded up to an integer: [ceil (-1.5)] is [-1]. *)

val trunc : t -> t
(** Rounded toward zero to an integer: [trunc (-1.5)] is [-1]. *)

(** {2 Random floats} *)

val urandomb : Random.randstate_t -> int -> t
(** [urandomb state nbits]: uniform in \[0, 1), with [nbits] random bits,
    at precision [nbits]; advances [state].
    @raise Invalid_argument
    ["Numbra.F.urandomb: precision 0 outside 1 to 137438953152"]
    for an [nbits] that is not a precision. *)

(** {2 Equality and text} *)

val equal : t -> t -> bool
(** [eq a b 90]: equal in their first 90 bits. *)

val to_string_base_digits : int -> int -> t -> string
(** [to_string_base_digits base digits x]: [x] with one digit before the
    point and an explicit exponent, as ["-2.2947E3"] or ["1E0"] (a single
    digit gets no point); ["0"] for zero.  The base is 2 to 62 (lower-case
    letters up to 36), or -2 to -36 for upper-case letters.  The exponent,
    a power of the base, is written in decimal after ["E"] in bases up to
    10 and after ["@"] in larger ones, so that
    [from_string_base (- (abs base))] reads the text back.  At most
    [digits] significant digits are written, rounded, without trailing
    zeros; 0, or more than the precision promises, writes as many as it
    promises (GMP's count: the precision's bits in the base, plus 2).  [x]
    is first copied at the current precision (by {!abs}), which may
    truncate it.
    @raise Invalid_argument
    ["Numbra.F.to_string_base_digits: invalid base 1 (2 to 62, or -2 to -36)"]
    for another base (or the refusal of {!default_prec} read by
    [Numbra.F.abs], if it is not a precision). *)

val to_string : t -> string
(** [to_string_base_digits 10 10]: [to_string (from_int 578)] is
    ["5.78E2"]. *)

(** {2 Operations with a precision of their own} *)

external create : int -> t = "_calx_f_create"
(** [create prec]: 0 at precision [prec]. *)

external to_float : t -> float = "_calx_f_to_float"
(** The nearest double toward zero; an infinity beyond the double range,
    and 0 below it. *)

val cmp : t -> t -> int
(** Negative, zero or positive as [a < b], [a = b], [a > b].
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

external sgn : t -> int = "_calx_f_sgn" [@@noalloc]
(** -1, 0 or 1. *)

external eq : t -> t -> int -> bool = "_calx_f_eq" [@@noalloc]
(** [eq a b nbits]: whether the first [nbits] bits of [a] and [b] agree
    ([nbits] read as an unsigned word). *)

external random2 : int -> int -> int -> t = "_calx_f_random2"
(** [random2 prec nlimbs max_exp]: a random float at precision [prec] with
    at most [|nlimbs|] limbs (capped by the precision) of long runs of
    zero and one bits, negative when [nlimbs] is, its exponent within
    [±max_exp] limbs; from GMP's own generator.
    @raise Invalid_argument ["Numbra.F.random2: exponent out of range"]
    for a [max_exp] beyond ±2{^40},
    ["Numbra.F.random2: precision 0 outside 1 to 137438953152"] for a
    precision out of range. *)

(** {2 Further operations} *)

val cmp_si : t -> int -> int
(** [cmp_si a n]: the order of [a] and the host integer [n].
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

val ui_sub : int -> t -> t
(** [ui_sub n a] is [n - a], [n] read as an unsigned word. *)

val ui_div : int -> t -> t
(** [ui_div n a] is [n / a], [n] read as an unsigned word.
    @raise Division_by_zero if [a] is zero. *)

val pp : Format.formatter -> t -> unit
(** Writes [to_string_base_digits 10 0 x]: every digit the precision
    promises; for [Format]'s [%a] and [[@@deriving show]]. *)
