(** Arbitrary-precision integers with Zarith's interface.

    Every value of Zarith 1.12's [Z] is here, under its name, with its type
    and its meaning: a program written for Zarith builds against this
    library unchanged.  The integers are {!Numbra.Z}'s ([type t =
    Numbra.Z.t]): they pass to [Numbra], [Numbra.FR] and [Creal] without
    conversion.  Where Zarith declares an [external], this module has a
    [val] of the same type.

    Differences that a program can observe: {!hash} returns other values
    (still consistent with {!equal}), as does the polymorphic [Hashtbl.hash];
    integers marshal in Numbra's form, which Zarith cannot read, nor this
    library Zarith's; {!powm_sec} computes as {!powm} does, without
    constant-time code; [remove a 0] raises [Division_by_zero].

    {[
let () =
  let a = Z.of_string "0xffff_ffff_ffff_ffff" in
  let b = Z.((a * a) + ~$1) in
  Printf.printf "%s has %d bits\n" (Z.to_string b) (Z.numbits b);
  let q = Z.div (Z.of_int (-7)) (Z.of_int 2) in
  Printf.printf "-7 / 2 = %s\n" (Z.to_string q);
  match Z.to_int b with
  | n -> Printf.printf "b = %d\n" n
  | exception Z.Overflow -> print_endline "b does not fit an int"
    ]}
    prints
    {v
340282366920938463426481119284349108226 has 128 bits
-7 / 2 = -3
b does not fit an int
    v} *)

type t = Numbra.Z.t
(** An integer. *)

exception Overflow
(** Raised by a conversion when the integer does not fit in the type
    converted to (not [Numbra.Z.Overflow], which Numbra's conversions
    raise). *)

(** {1 Construction} *)

val zero : t
(** 0. *)

val one : t
(** 1. *)

val minus_one : t
(** -1. *)

val of_int : int -> t
(** The integer of an [int]. *)

val of_int32 : int32 -> t
(** The integer of an [int32]. *)

val of_int64 : int64 -> t
(** The integer of an [int64]. *)

val of_nativeint : nativeint -> t
(** The integer of a [nativeint]. *)

val of_float : float -> t
(** The float truncated toward zero.
    @raise Overflow for NaN and the infinities. *)

val of_string : string -> t
(** An optional [-] or [+], an optional [0x], [0o] or [0b] prefix (either
    case) for base 16, 8 or 2 (a lone leading [0] is not octal), then
    digits of the base, with [_] allowed anywhere after the first; no
    digit at all reads as 0.
    @raise Invalid_argument for any other text. *)

val of_substring : string -> pos:int -> len:int -> t
(** [of_substring s ~pos ~len] is [of_string (String.sub s pos len)].
    @raise Invalid_argument also when [pos] and [len] are not a range of
    [s]. *)

val of_string_base : int -> string -> t
(** The digits of a base from 2 to 16, with an optional sign and no
    prefix; base 0 reads the prefix as {!of_string} does.
    @raise Invalid_argument for another base or another text. *)

val of_substring_base : int -> string -> pos:int -> len:int -> t
(** [of_substring_base base s ~pos ~len] is [of_string_base base
    (String.sub s pos len)]. *)

(** {1 Arithmetic} *)

val succ : t -> t
(** [x + 1]. *)

val pred : t -> t
(** [x - 1]. *)

val abs : t -> t
(** [|x|]. *)

val neg : t -> t
(** [-x]. *)

val add : t -> t -> t
(** [a + b]. *)

val sub : t -> t -> t
(** [a - b]. *)

val mul : t -> t -> t
(** [a * b]. *)

val div : t -> t -> t
(** The quotient rounded toward zero.
    @raise Division_by_zero if the divisor is zero. *)

val rem : t -> t -> t
(** The remainder of {!div}, with the sign of the dividend.
    @raise Division_by_zero if the divisor is zero. *)

val div_rem : t -> t -> t * t
(** [(div a b, rem a b)].
    @raise Division_by_zero if [b] is zero. *)

val cdiv : t -> t -> t
(** The quotient rounded toward plus infinity.
    @raise Division_by_zero if the divisor is zero. *)

val fdiv : t -> t -> t
(** The quotient rounded toward minus infinity.
    @raise Division_by_zero if the divisor is zero. *)

val ediv_rem : t -> t -> t * t
(** Euclidean division: [(q, r)] with [a = b*q + r] and [0 <= r < |b|].
    @raise Division_by_zero if [b] is zero. *)

val ediv : t -> t -> t
(** [fst (ediv_rem a b)].
    @raise Division_by_zero if [b] is zero. *)

val erem : t -> t -> t
(** [snd (ediv_rem a b)], in [0 .. |b| - 1].
    @raise Division_by_zero if [b] is zero. *)

val divexact : t -> t -> t
(** [a / b] when [b] divides [a] (any result otherwise).
    @raise Division_by_zero if [b] is zero. *)

val divisible : t -> t -> bool
(** Whether [b] divides [a]; 0 divides only 0. *)

val congruent : t -> t -> t -> bool
(** [congruent a b m]: whether [m] divides [a - b]; modulo 0 only equal
    integers are congruent. *)

(** {1 Bits}

    Negative integers are read in two's complement, with infinitely many
    leading 1 bits. *)

val logand : t -> t -> t
(** Bitwise and. *)

val logor : t -> t -> t
(** Bitwise or. *)

val logxor : t -> t -> t
(** Bitwise exclusive or. *)

val lognot : t -> t
(** [-x - 1]. *)

val shift_left : t -> int -> t
(** [x * 2^n].
    @raise Invalid_argument for a negative [n]. *)

val shift_right : t -> int -> t
(** [x / 2^n] rounded toward minus infinity.
    @raise Invalid_argument for a negative [n]. *)

val shift_right_trunc : t -> int -> t
(** [x / 2^n] rounded toward zero.
    @raise Invalid_argument for a negative [n]. *)

val numbits : t -> int
(** 0 for 0, else the [n] with [2^(n-1) <= |x| < 2^n]. *)

val trailing_zeros : t -> int
(** The largest [n] such that [2^n] divides [x]; [max_int] for 0. *)

val testbit : t -> int -> bool
(** Bit [n] of [x], bit 0 the lowest.
    @raise Invalid_argument for a negative [n]. *)

val popcount : t -> int
(** The number of 1 bits.
    @raise Overflow for a negative integer. *)

val hamdist : t -> t -> int
(** The number of bits where [a] and [b] differ.
    @raise Overflow when one is negative and the other not.
    @raise Invalid_argument when both are negative and one does not fit
    in an [int]. *)

(** {1 Conversions} *)

val to_int : t -> int
(** @raise Overflow if the integer does not fit in an [int]. *)

val to_int32 : t -> int32
(** @raise Overflow if the integer does not fit in an [int32]. *)

val to_int64 : t -> int64
(** @raise Overflow if the integer does not fit in an [int64]. *)

val to_nativeint : t -> nativeint
(** @raise Overflow if the integer does not fit in a [nativeint]. *)

val to_float : t -> float
(** The integer rounded to a float in the processor's current rounding
    mode: in the default mode the nearest float, ties to even; an infinity
    (or the largest float, as the mode says) beyond the float range. *)

val to_string : t -> string
(** The decimal digits, with a leading [-] for a negative integer. *)

val format : string -> t -> string
(** [format fmt x]: [x] as [fmt] asks, [%] then flags ([+], a space, [-],
    [0], [#]), a width, and the base: [d], [i] or [u] for decimal, [b],
    [o], [x], [X]; every base is signed, [#] writes the prefix ([0b],
    [0o], [0x], [0X]) and what follows the base is ignored.
    @raise Invalid_argument ["Z.format: invalid format"] otherwise. *)

val fits_int : t -> bool
(** Whether the integer fits in an [int]. *)

val fits_int32 : t -> bool
(** Whether it fits in an [int32]. *)

val fits_int64 : t -> bool
(** Whether it fits in an [int64]. *)

val fits_nativeint : t -> bool
(** Whether it fits in a [nativeint]. *)

(** {1 Printing} *)

val print : t -> unit
(** Writes the decimal digits on the standard output. *)

val output : out_channel -> t -> unit
(** Writes them on a channel; fits [Printf.fprintf]'s [%a]. *)

val sprint : unit -> t -> string
(** Fits [Printf.sprintf]'s [%a]. *)

val bprint : Buffer.t -> t -> unit
(** Fits [Printf.bprintf]'s [%a]. *)

val pp_print : Format.formatter -> t -> unit
(** Fits [Format.printf]'s [%a] and the toplevel's [#install_printer]. *)

(** {1 Ordering} *)

val compare : t -> t -> int
(** -1, 0 or 1 as [a < b], [a = b], [a > b]. *)

val equal : t -> t -> bool
(** Whether [a = b]. *)

val leq : t -> t -> bool
(** [a <= b]. *)

val geq : t -> t -> bool
(** [a >= b]. *)

val lt : t -> t -> bool
(** [a < b]. *)

val gt : t -> t -> bool
(** [a > b]. *)

val sign : t -> int
(** -1, 0 or 1. *)

val min : t -> t -> t
(** The smaller argument. *)

val max : t -> t -> t
(** The larger argument. *)

val is_even : t -> bool
(** Whether 2 divides [x]. *)

val is_odd : t -> bool
(** Whether 2 does not divide [x]. *)

val hash : t -> int
(** A hash consistent with {!equal}, [Hashtbl.hash x]; not Zarith's
    values. *)

(** {1 Number theory} *)

val gcd : t -> t -> t
(** The greatest common divisor, never negative; [gcd 0 0 = 0]. *)

val gcdext : t -> t -> t * t * t
(** [(g, s, t)] with [g = gcd a b = a*s + b*t], as GMP chooses [s] and
    [t]. *)

val lcm : t -> t -> t
(** The least common multiple, never negative; 0 when an argument is. *)

val powm : t -> t -> t -> t
(** [powm b e m]: [b^e] modulo [m]; a negative [e] raises the inverse of
    [b].
    @raise Division_by_zero for [m = 0], or a negative [e] when [b] has no
    inverse. *)

val powm_sec : t -> t -> t -> t
(** {!powm} for a positive exponent and an odd modulus (not in constant
    time here).
    @raise Invalid_argument for another exponent or modulus. *)

val invert : t -> t -> t
(** [invert a m]: the inverse of [a] modulo [m], in [0 .. |m| - 1];
    modulo 0, [a] itself for 1 and -1.
    @raise Division_by_zero if there is none. *)

val probab_prime : t -> int -> int
(** [probab_prime x r]: 0 if [x] is composite, 1 if it is probably prime
    after [r] rounds of testing, 2 if it is certainly prime (GMP's answer
    for [|x| < 31 * 2^46]). *)

val nextprime : t -> t
(** The next (probable) prime above [x]. *)

val jacobi : t -> t -> int
(** The Jacobi symbol [(a/b)]. *)

val legendre : t -> t -> int
(** The Legendre symbol [(a/b)]. *)

val kronecker : t -> t -> int
(** The Kronecker symbol [(a/b)]. *)

val remove : t -> t -> t * int
(** [remove a f]: [a] with every factor [f] divided out, and how many were.
    @raise Division_by_zero if [f] is 0. *)

val fac : int -> t
(** [n!].
    @raise Invalid_argument for a negative [n]. *)

val fac2 : int -> t
(** The double factorial [n!!].
    @raise Invalid_argument for a negative [n]. *)

val facM : int -> int -> t
(** [facM n m]: the [m]-multifactorial [n (n - m) (n - 2m) ...], down
    to the last positive term (1 for [n = 0], [n] for [m = 0]).
    @raise Invalid_argument for a negative [n] or [m]. *)

val primorial : int -> t
(** The product of the primes up to [n].
    @raise Invalid_argument for a negative [n]. *)

val bin : t -> int -> t
(** The binomial coefficient [n] over [k].
    @raise Invalid_argument for a negative [k]. *)

val fib : int -> t
(** The [n]-th Fibonacci number.
    @raise Invalid_argument for a negative [n]. *)

val lucnum : int -> t
(** The [n]-th Lucas number.
    @raise Invalid_argument for a negative [n]. *)

(** {1 Powers} *)

val pow : t -> int -> t
(** [x^n].
    @raise Invalid_argument for a negative [n]. *)

val sqrt : t -> t
(** The square root, truncated.
    @raise Invalid_argument for a negative integer. *)

val sqrt_rem : t -> t * t
(** The truncated square root and the remainder.
    @raise Invalid_argument for a negative integer. *)

val root : t -> int -> t
(** [root x n]: the [n]-th root, truncated toward zero.
    @raise Invalid_argument for [n <= 0], or an even [n] and a negative
    [x]. *)

val rootrem : t -> int -> t * t
(** [root x n] and [x - (root x n)^n].
    @raise Invalid_argument as {!root}. *)

val perfect_power : t -> bool
(** Whether [x = a^b] for some [a] and some [b > 1]. *)

val perfect_square : t -> bool
(** Whether [x = a^2] for some [a]. *)

val log2 : t -> int
(** The largest [n] with [2^n <= x].
    @raise Invalid_argument for [x <= 0]. *)

val log2up : t -> int
(** The smallest [n] with [x <= 2^n].
    @raise Invalid_argument for [x <= 0]. *)

(** {1 Representation} *)

val size : t -> int
(** The machine words that Zarith would use: 1 for an integer that fits
    in an [int], else the words of [|x|]. *)

val extract : t -> int -> int -> t
(** [extract x off len]: bits [off] to [off + len - 1] of [x], a
    non-negative integer.
    @raise Invalid_argument for a negative [off] or a [len] not
    positive. *)

val signed_extract : t -> int -> int -> t
(** As {!extract}, the result then read in two's complement on [len]
    bits.
    @raise Invalid_argument as {!extract}. *)

val to_bits : t -> string
(** The bytes of [|x|], least significant first, in whole 8-byte words. *)

val of_bits : string -> t
(** The non-negative integer of bytes read least significant first. *)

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

val ( /> ) : t -> t -> t
(** {!cdiv}. *)

val ( /< ) : t -> t -> t
(** {!fdiv}. *)

val ( /| ) : t -> t -> t
(** {!divexact}. *)

val ( mod ) : t -> t -> t
(** {!rem}. *)

val ( land ) : t -> t -> t
(** {!logand}. *)

val ( lor ) : t -> t -> t
(** {!logor}. *)

val ( lxor ) : t -> t -> t
(** {!logxor}. *)

val ( ~! ) : t -> t
(** {!lognot}. *)

val ( lsl ) : t -> int -> t
(** {!shift_left}. *)

val ( asr ) : t -> int -> t
(** {!shift_right}. *)

val ( ~$ ) : int -> t
(** {!of_int}. *)

val ( ** ) : t -> int -> t
(** {!pow}. *)

(** The comparisons of integers, for [Z.Compare.(a < b)].

    {[
let () =
  let a = Z.of_string "123456789012345678901234567890" in
  Printf.printf "a < a + 1: %b, a <> a: %b\n"
    Z.Compare.(a < Z.succ a) Z.Compare.(a <> a)
    ]}
    prints
    {v
a < a + 1: true, a <> a: false
    v} *)
module Compare : sig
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
end

(** {1 Miscellaneous} *)

val version : string
(** The version of Zarith whose interface this is, ["1.12"]. *)

val round_to_float : t -> bool -> float
(** [round_to_float x exact]: [x] rounded to a float in the current
    rounding mode, [x]'s lowest bit counted as set when [exact] is false
    (as when [x] is a quotient truncated with a non-zero remainder).
    @raise Overflow if [x] does not fit in an [int64]. *)
