(** Exact rationals.

    A rational is always in lowest terms: its denominator is positive and
    shares no factor with its numerator, which carries the sign; zero is
    [0/1].  So equal rationals are equal structurally, and the polymorphic
    comparison, equality and hash ([compare], [=], [Hashtbl.hash]) work on
    their values.  The operations never modify their arguments (only {!Q2}
    does) and return fresh rationals.

    A rational marshals as its numerator and denominator in base 16 under the
    identifier ["Numbra.Q.t"].  Reading marshalled data fails with [Failure]
    when a rational in it is not a pair of readable base-16 integers in
    lowest terms with a positive denominator.

    {2 To a float}

    {!to_float_nearest} gives the double nearest to a rational (ties to
    even), as a reader would expect of a conversion; {!to_float} keeps
    GMP's truncation toward zero, so that [to_float (1/10)] is the double
    just below [0.1].

    {[
open Numbra

let () =
  let x = Q.add (Q.from_si 1 3) (Q.from_si 1 6) in
  Printf.printf "1/3 + 1/6 = %a\n" Q.output x;
  let tenth = Q.from_si 1 10 in
  Printf.printf "1/10 as a double: nearest %.17g, truncated %.17g\n"
    (Q.to_float_nearest tenth) (Q.to_float tenth);
  Printf.printf "the double 0.1 is exactly %s\n"
    (Q.to_string (Q.from_float 0.1))
    ]}
    prints
    {v
1/3 + 1/6 = 1/2
1/10 as a double: nearest 0.10000000000000001, truncated 0.099999999999999992
the double 0.1 is exactly 3602879701896397/36028797018963968
    v} *)

type t
(** A rational number. *)

(** {2 Construction and conversion} *)

external create : unit -> t = "_calx_q_create"
(** A fresh rational 0. *)

external from_z : Z.t -> t = "_calx_q_from_z"
(** [from_z a] is [a/1]. *)

external from_si : int -> int -> t = "_calx_q_from_si"
(** [from_si n d] is [n/d] in lowest terms, [d] read as an unsigned word:
    [from_si 6 4] is [3/2], [from_si 1 (-2)] is 1/(2{^64} - 2).  [0/0]
    gives 0.
    @raise Division_by_zero if [d] is 0 and [n] is not. *)

external from_float : float -> t = "_calx_q_from_float"
(** The float's exact value: [from_float 0.75] is [3/4], [from_float 0.1]
    has the denominator 2{^55}.
    @raise Invalid_argument ["Numbra.Q.from_float: not a finite float"]
    for NaN or an infinity. *)

external to_float : t -> float = "_calx_q_to_float"
(** The nearest float toward zero ([1/10] gives the float just below
    [0.1]); an infinity beyond the float range, and [0.0] (positive, for
    either sign) below the smallest float.  {!to_float_nearest} gives the
    nearest float. *)

(** {2 Arithmetic} *)

external add : t -> t -> t = "_calx_q_add"
(** [a + b]. *)

external sub : t -> t -> t = "_calx_q_sub"
(** [a - b]. *)

external mul : t -> t -> t = "_calx_q_mul"
(** [a * b]. *)

external div : t -> t -> t = "_calx_q_div"
(** [div a b] is [a / b].
    @raise Division_by_zero if [b] is zero. *)

external neg : t -> t = "_calx_q_neg"
(** [-a]. *)

external inv : t -> t = "_calx_q_inv"
(** [1 / a]: [inv (-2/3)] is [-3/2].
    @raise Division_by_zero if [a] is zero. *)

external abs : t -> t = "_calx_q_abs"
(** [|a|]. *)

external get_num : t -> Z.t = "_calx_q_get_num"
(** The numerator, which carries the sign, as a fresh integer: changing it
    in place leaves the rational alone. *)

external get_den : t -> Z.t = "_calx_q_get_den"
(** The denominator, always positive, as a fresh integer. *)

(** {2 Comparison} *)

external cmp : t -> t -> int = "_calx_q_cmp"
(** Negative, zero or positive as [a < b], [a = b], [a > b]; only the sign
    means anything.
    @raise Out_of_memory or [Stack_overflow] as every checked call does
    (see {!Numbra}): the cross products take scratch space. *)

external cmp_ui : t -> int -> int -> int = "_calx_q_cmp_ui"
(** [cmp_ui a n d]: the sign of [a - n/d], [n] and [d] read as unsigned
    words; they may share factors.
    @raise Division_by_zero if [d] is 0. *)

external sgn : t -> int = "_calx_q_sgn" [@@noalloc]
(** -1, 0 or 1. *)

(** {2 Constants and derived operations} *)

val from_int : int -> t
(** [from_int n] is [n/1]. *)

val zero : t
(** 0, shared.  An in-place operation whose destination is one of the
    shared constants changes it for every user. *)

val is_zero : t -> bool
(** Whether the value is zero. *)

val one : t
(** 1, shared. *)

val minus_one : t
(** -1, shared. *)

val from_zs : Z.t -> Z.t -> t
(** [from_zs n d] is [n/d] in lowest terms.
    @raise Division_by_zero if [d] is zero. *)

val equal : t -> t -> bool
(** Whether two rationals are equal. *)

val output : out_channel -> t -> unit
(** Writes numerator, [/] and denominator in base 10, even when the
    denominator is 1 (the rational 3 as [3/1]); fits [Printf.fprintf]'s
    [%a]. *)

val to_string : t -> string
(** Base 10: ["-1/6"], and only the numerator when the denominator is 1
    (["3"], ["0"]). *)

val sprintf : unit -> t -> string
(** [sprintf () q] is [to_string q]; fits [Printf.sprintf]'s [%a]. *)

val print : Format.formatter -> t -> unit
(** Writes [to_string q]; fits [Format.printf]'s [%a]. *)

(** Comparison operators, for [let open Q.Operators in] or
    [Q.Operators.(a </ b)].

    {[
let () =
  let open Numbra.Q.Operators in
  let third = Numbra.Q.from_si 1 3 and half = Numbra.Q.from_si 1 2 in
  Printf.printf "1/3 </ 1/2: %b, 2/6 =/ 1/3: %b\n" (third </ half)
    (Numbra.Q.from_si 2 6 =/ third)
    ]}
    prints
    {v
1/3 </ 1/2: true, 2/6 =/ 1/3: true
    v} *)
module Operators : sig
  val ( </ ) : t -> t -> bool
  (** Less than. *)

  val ( <=/ ) : t -> t -> bool
  (** Less than or equal. *)

  val ( =/ ) : t -> t -> bool
  (** Equal. *)

  val ( >=/ ) : t -> t -> bool
  (** Greater than or equal. *)

  val ( >/ ) : t -> t -> bool
  (** Greater than. *)

  val ( <>/ ) : t -> t -> bool
  (** Not equal. *)
end

(** {2 Further operations}

    Named as in Zarith.  Zarith's interface, with Zarith's meanings for
    every name and its infinities, is the library [numbra.zarith]. *)

val of_int32 : int32 -> t
(** The rational of an [int32]. *)

val of_int64 : int64 -> t
(** The rational of an [int64]. *)

val of_nativeint : nativeint -> t
(** The rational of a [nativeint]. *)

val of_string : string -> t
(** Zarith's syntax: an integer, with an optional sign and an optional
    prefix [0x], [0o] or [0b] in either case (["3"], ["-0x1F"]), a ratio of two of them (["-22/7"], ["22/-7"]), or a
    number with a point or an exponent, decimal (["1.25"], ["-.5"],
    ["1e-3"], ["1.5E+2"]) or hexadecimal with a binary exponent
    (["0x1.8p4"]), [_] allowed anywhere after the first character of the
    number and of the exponent (["1_000"], ["._5"], ["1e1_0"]).  Unlike
    Zarith, a text without digits ([""], ["."], ["e3"]) or an exponent
    without digits (["1e"]) is refused, and ["inf"], ["undef"] are not
    rationals.
    @raise Invalid_argument for any other text, with the first byte at
    fault and its position, as ["Numbra.Q.of_string: invalid digit '.' at
    position 3 in \"1.2.3\""], or ["Numbra.Q.of_string: no digits in
    \"1e\""] (the text escaped, and cut after 40 bytes, then followed by
    [...]).
    @raise Division_by_zero for a zero denominator (["1/0"]).
    @raise Out_of_memory for an exponent too large to store. *)

val min : t -> t -> t
(** The smaller argument (the first on equal values). *)

val max : t -> t -> t
(** The larger argument (the first on equal values). *)

val to_z : t -> Z.t
(** The rational truncated toward zero to an integer: [to_z (-7/2)] is
    -3. *)

val to_int : t -> int
(** Truncated toward zero.
    @raise Z.Overflow if that does not fit in an [int]. *)

val to_int32 : t -> int32
(** Truncated toward zero.
    @raise Z.Overflow if that does not fit in an [int32]. *)

val to_int64 : t -> int64
(** Truncated toward zero.
    @raise Z.Overflow if that does not fit in an [int64]. *)

val to_nativeint : t -> nativeint
(** Truncated toward zero.
    @raise Z.Overflow if that does not fit in a [nativeint]. *)

val to_float_nearest : t -> float
(** The float nearest to the rational (where {!to_float} truncates), ties
    to the even one, in every rounding mode of the processor,
    subnormals included; an infinity beyond the float range and a zero of
    the rational's sign below it.  [to_float_nearest (1/10)] is [0.1]. *)

val mul_2exp : t -> int -> t
(** [mul_2exp q k] is q * 2{^k}.
    @raise Invalid_argument ["Numbra.Q.mul_2exp: negative exponent"] for
    a negative [k].
    @raise Out_of_memory if the result is too large to store. *)

val div_2exp : t -> int -> t
(** [div_2exp q k] is q / 2{^k}.
    @raise Invalid_argument ["Numbra.Q.div_2exp: negative exponent"] for
    a negative [k].
    @raise Out_of_memory if the result is too large to store. *)

val pp : Format.formatter -> t -> unit
(** {!print}, under the name that [Format]'s users and [[@@deriving show]]
    look for. *)
