(** Rationals with Zarith's interface.

    Every value of Zarith 1.12's [Q] is here, under its name, with its type
    and its meaning, the infinities and the undefined value included.  A
    rational is the record of two of {!Z}'s integers, that is of
    [Numbra.Z.t]; {!of_numbra} and {!to_numbra} convert to and from
    [Numbra.Q.t].

    {[
let () =
  let x = Q.(of_ints 1 3 + of_ints 1 6) in
  Printf.printf "1/3 + 1/6 = %s, 1/0 = %s\n" (Q.to_string x)
    (Q.to_string (Q.div Q.one Q.zero));
  Printf.printf "1/10 = %.17g\n" (Q.to_float (Q.of_string "1/10"))
    ]}
    prints
    {v
1/3 + 1/6 = 1/2, 1/0 = +inf
1/10 = 0.10000000000000001
    v} *)

type t = {
  num : Z.t;  (** The numerator, which carries the sign. *)
  den : Z.t;  (** The denominator, never negative. *)
}
(** A rational in lowest terms: [den > 0] and no common factor, or one of
    the three values with [den = 0]: {!inf} (1/0), {!minus_inf} (-1/0) and
    {!undef} (0/0).  The form is canonical, so the polymorphic equality
    and hash work on values; the polymorphic comparison does not order
    them. *)

(** {1 Construction} *)

val make : Z.t -> Z.t -> t
(** [make num den]: [num/den] in canonical form; a zero [den] makes an
    infinity, or {!undef} when [num] is zero too. *)

val zero : t
val one : t

val minus_one : t
(** 0, 1 and -1. *)

val inf : t
(** 1/0. *)

val minus_inf : t
(** -1/0. *)

val undef : t
(** 0/0. *)

val of_bigint : Z.t -> t
val of_int : int -> t
val of_int32 : int32 -> t
val of_int64 : int64 -> t

val of_nativeint : nativeint -> t
(** The rational of an integer. *)

val of_ints : int -> int -> t
(** [of_ints n d] is [make (Z.of_int n) (Z.of_int d)]. *)

val of_float : float -> t
(** The float's exact value; the infinities give {!inf} and {!minus_inf},
    NaN gives {!undef}. *)

val of_string : string -> t
(** ["inf"], ["+inf"], ["-inf"] and ["undef"]; a ratio of two integers in
    {!Z.of_string}'s syntax (["-22/7"], ["1/0"] infinite); or an optional
    sign and a number with an optional point and exponent, decimal
    (["-1.25e-3"], exponent after [e] or [E]) or hexadecimal
    (["0x1.8p4"], a power of 2 after [p] or [P]), [_] allowed among digits
    after the first, empty parts reading as 0.
    @raise Invalid_argument for another text.
    @raise Z.Overflow for an exponent beyond [int]. *)

(** {1 Conversions with Numbra's rationals} *)

val of_numbra : Numbra.Q.t -> t
(** The same rational. *)

val to_numbra : t -> Numbra.Q.t
(** The same rational.
    @raise Division_by_zero for an infinity or {!undef}. *)

(** {1 Inspection} *)

val num : t -> Z.t
(** The numerator. *)

val den : t -> Z.t
(** The denominator. *)

(** {1 Testing} *)

type kind =
  | ZERO  (** 0 *)
  | INF  (** 1/0 *)
  | MINF  (** -1/0 *)
  | UNDEF  (** 0/0 *)
  | NZERO  (** a non-zero rational *)
      (** The kinds of rationals. *)

val classify : t -> kind
(** The kind of a rational. *)

val is_real : t -> bool
(** Whether the rational is neither an infinity nor {!undef}. *)

val sign : t -> int
(** 1 for a positive rational or {!inf}, -1 for a negative one or
    {!minus_inf}, 0 for 0 and {!undef}. *)

val compare : t -> t -> int
(** A total order, -1, 0 or 1: undef = undef < -inf < x < inf = inf. *)

val equal : t -> t -> bool
(** Equality, with [undef] equal to nothing, not even itself. *)

val min : t -> t -> t
(** The smaller argument in {!compare}'s order. *)

val max : t -> t -> t
(** The larger argument in {!compare}'s order. *)

val leq : t -> t -> bool
(** Less than or equal; false when an argument is {!undef}. *)

val geq : t -> t -> bool
(** Greater than or equal; false when an argument is {!undef}. *)

val lt : t -> t -> bool
(** Less than; false when an argument is {!undef}. *)

val gt : t -> t -> bool
(** Greater than; false when an argument is {!undef}. *)

(** {1 Conversions} *)

val to_bigint : t -> Z.t
val to_int : t -> int
val to_int32 : t -> int32
val to_int64 : t -> int64

val to_nativeint : t -> nativeint
(** Truncated toward zero.
    @raise Division_by_zero for an infinity or {!undef}.
    @raise Z.Overflow when the result does not fit. *)

val to_string : t -> string
(** ["-22/7"], ["3"], ["+inf"], ["-inf"] or ["undef"]. *)

val to_float : t -> float
(** The rational rounded to a float in the processor's current rounding
    mode (by default the nearest, ties to even); the infinities give the
    float infinities and {!undef} NaN. *)

(** {1 Arithmetic}

    An {!undef} argument gives {!undef}, and so do [inf - inf],
    [inf * 0] and [0 / 0]. *)

val neg : t -> t
(** [-x]. *)

val abs : t -> t
(** [|x|]. *)

val add : t -> t -> t
(** [a + b]. *)

val sub : t -> t -> t
(** [a - b]. *)

val mul : t -> t -> t
(** [a * b]. *)

val inv : t -> t
(** [1 / x]; [inv zero] is {!inf}. *)

val div : t -> t -> t
(** [mul a (inv b)]. *)

val mul_2exp : t -> int -> t
(** [x * 2^n]; an infinity or {!undef} itself, whatever [n].
    @raise Invalid_argument for a negative [n] and a real [x]. *)

val div_2exp : t -> int -> t
(** [x / 2^n]; an infinity or {!undef} itself, whatever [n].
    @raise Invalid_argument for a negative [n] and a real [x]. *)

(** {1 Printing} *)

val print : t -> unit
(** Writes {!to_string} on the standard output. *)

val output : out_channel -> t -> unit
(** Writes it on a channel; fits [Printf.fprintf]'s [%a]. *)

val sprint : unit -> t -> string
(** Fits [Printf.sprintf]'s [%a]. *)

val bprint : Buffer.t -> t -> unit
(** Fits [Printf.bprintf]'s [%a]. *)

val pp_print : Format.formatter -> t -> unit
(** Fits [Format.printf]'s [%a]. *)

(** {1 Operators} *)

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

val ( lsl ) : t -> int -> t
(** {!mul_2exp}. *)

val ( asr ) : t -> int -> t
(** {!div_2exp}. *)

val ( ~$ ) : int -> t
(** {!of_int}. *)

val ( // ) : int -> int -> t
(** {!of_ints}. *)

val ( ~$$ ) : Z.t -> t
(** {!of_bigint}. *)

val ( /// ) : Z.t -> Z.t -> t
(** {!make}. *)

val ( = ) : t -> t -> bool
(** {!equal}. *)

val ( < ) : t -> t -> bool
(** {!lt}. *)

val ( > ) : t -> t -> bool
(** {!gt}. *)

val ( <= ) : t -> t -> bool
(** {!leq}. *)

val ( >= ) : t -> t -> bool
(** {!geq}. *)

val ( <> ) : t -> t -> bool
(** Not {!equal}. *)
