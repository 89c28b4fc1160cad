(** Arbitrary-precision integers.

    Operations never modify their arguments; each result is a fresh integer,
    except where an argument itself is returned ({!Z.min}, {!Z.max}).  Integers
    compare, hash and marshal by value with the runtime's polymorphic
    functions; their marshalled form is the identifier ["Numbra.Z.t"] and
    the base-16 digit text, independent of the word size.

    An [int] operand of a [_ui] function, a shift, a bit index or a bit count
    is read as an unsigned word: [-1] stands for 2{^64} - 1.

    {[
open Numbra

let () =
  let n = Z.from_string "123456789012345678901234567890" in
  let q, r = Z.tdiv_qr n (Z.from_int 97) in
  Printf.printf "n = 97 * %a + %a\n" Z.output q Z.output r;
  Printf.printf "n has %d bits; in base 16: %s\n" (Z.numbits n)
    (Z.to_string_base 16 n);
  Printf.printf "gcd (n, 30!) = %s\n"
    (Z.to_string (Z.gcd n (Z.fac_ui 30)));
  let m = Z.sub_ui (Z.pow_ui (Z.from_int 2) 89) 1 in
  Printf.printf "2^89 - 1 is prime: %b\n" (Z.probab_prime_p m 25)
    ]}
    prints
    {v
n = 97 * 1272750402189130710322005854 + 52
n has 97 bits; in base 16: 18ee90ff6c373e0ee4e3f0ad2
gcd (n, 30!) = 24570
2^89 - 1 is prime: true
    v} *)

type t
(** An integer.  {!Z2} changes integers of this same type in place. *)

(** {2 Conversions} *)

external from_int : int -> t = "_calx_z_from_int"
(** The integer of a host integer. *)

external from_string_base : int -> string -> t = "_calx_z_from_string_base"
(** [from_string_base base s]: the integer written in [s] in [base], 2 to
    62, or 0 to read the base from a prefix ([0x], [0X], [0b], [0B], [0]);
    a leading [-] makes it negative and blanks are ignored.
    @raise Invalid_argument when [s] is not an integer in [base] (an empty
    text, a stray character, an embedded NUL), naming the first byte at
    fault and its position, as ["Numbra.Z.from_string_base: invalid digit
    'x' at position 2 in \"12x3\""], or ["Numbra.Z.from_string_base: no
    digits in \"0x\""] (the text escaped, and cut after 40 bytes, then
    followed by [...]);
    ["Numbra.Z.from_string_base: invalid base 1 (0 or 2 to 62)"] when the
    base is unusable. *)

external from_float : float -> t = "_calx_z_from_float"
(** The float truncated toward zero.
    @raise Invalid_argument ["Numbra.Z.from_float: not a finite float"]
    for NaN or an infinity. *)

external to_string_base : int -> t -> string = "_calx_z_to_string_base"
(** [to_string_base base x]: the digits of [x] in [base], 2 to 62 (lower
    case up to 36), or -2 to -36 for upper-case letters; a leading [-] for
    a negative [x].
    @raise Invalid_argument
    ["Numbra.Z.to_string_base: invalid base 1 (2 to 62, or -2 to -36)"]
    for any other base. *)

external to_int : t -> int = "_calx_z_to_int" [@@noalloc]
(** Exact for integers that fit in an [int]; others wrap modulo
    2{^63}, without an error. *)

external to_float : t -> float = "_calx_z_to_float"
(** The integer as a float, truncated toward zero; {!to_float_nearest}
    gives the nearest float. *)

(** {2 Arithmetic} *)

val add : t -> t -> t
(** [a + b]. *)

val sub : t -> t -> t
(** [a - b]. *)

val mul : t -> t -> t
(** [a * b].  A product of two integers of at least 1000 limbs each and
    12 000 together (about a millisecond of work or more) runs without the
    runtime lock: other domains and threads go on meanwhile (see "Domains
    and threads" in {!Numbra}). *)

external add_ui : t -> int -> t = "_calx_z_add_ui"
(** [add_ui a n] is [a + n], [n] read as an unsigned word: [add_ui a (-1)]
    is a + 2{^64} - 1.  Likewise {!sub_ui} and {!mul_ui}. *)

external sub_ui : t -> int -> t = "_calx_z_sub_ui"
(** [a - n], [n] read as an unsigned word. *)

external mul_ui : t -> int -> t = "_calx_z_mul_ui"
(** [a * n], [n] read as an unsigned word. *)

external neg : t -> t = "_calx_z_neg"
(** [-a]. *)

external abs : t -> t = "_calx_z_abs"
(** [|a|]. *)

(** {2 Division}

    [tdiv] rounds the quotient toward zero (the remainder has the sign of
    the dividend), [fdiv] toward minus infinity (the remainder has the sign
    of the divisor), [cdiv] toward plus infinity (the remainder has the
    opposite sign).  Every function with a divisor raises
    [Division_by_zero] when it is zero, whether an integer 0 or the [int]
    0; an [int] divisor is read as an unsigned word. *)

external tdiv_qr : t -> t -> t * t = "_calx_z_tdiv_qr"
(** [tdiv_qr n d]: quotient rounded toward zero, and remainder. *)

external cdiv_qr : t -> t -> t * t = "_calx_z_cdiv_qr"
(** Quotient rounded toward plus infinity, and remainder. *)

external fdiv_qr : t -> t -> t * t = "_calx_z_fdiv_qr"
(** Quotient rounded toward minus infinity, and remainder. *)

external tdiv_q : t -> t -> t = "_calx_z_tdiv_q"
(** Quotient rounded toward zero. *)

external tdiv_r : t -> t -> t = "_calx_z_tdiv_r"
(** Remainder of {!tdiv_q}, with the sign of [n]. *)

external cdiv_q : t -> t -> t = "_calx_z_cdiv_q"
(** Quotient rounded toward plus infinity. *)

external cdiv_r : t -> t -> t = "_calx_z_cdiv_r"
(** Remainder of {!cdiv_q}, of the opposite sign to [d]. *)

external fdiv_q : t -> t -> t = "_calx_z_fdiv_q"
(** Quotient rounded toward minus infinity. *)

external fdiv_r : t -> t -> t = "_calx_z_fdiv_r"
(** Remainder of {!fdiv_q}, with the sign of [d]. *)

external ( mod ) : t -> t -> t = "_calx_z_mod"
(** [Z.(n mod d)], also [Z.( mod ) n d]: [n] modulo [|d|], in
    [0 .. |d| - 1] whatever the signs.
    @raise Division_by_zero if [d] is zero. *)

external mod_ui : t -> int -> t = "_calx_z_mod_ui"
(** [n] modulo the unsigned word [d], in [0 .. d - 1].
    @raise Division_by_zero if [d] is 0. *)

external tdiv_qr_ui : t -> int -> t * t = "_calx_z_tdiv_qr_ui"
(** [tdiv_qr_ui n d] with an unsigned-word divisor; likewise the eight following. *)

external cdiv_qr_ui : t -> int -> t * t = "_calx_z_cdiv_qr_ui"
(** With rounding toward plus infinity. *)

external fdiv_qr_ui : t -> int -> t * t = "_calx_z_fdiv_qr_ui"
(** With rounding toward minus infinity. *)

external tdiv_q_ui : t -> int -> t = "_calx_z_tdiv_q_ui"
(** Quotient rounded toward zero. *)

external tdiv_r_ui : t -> int -> t = "_calx_z_tdiv_r_ui"
(** Remainder of {!tdiv_q_ui}. *)

external cdiv_q_ui : t -> int -> t = "_calx_z_cdiv_q_ui"
(** Quotient rounded toward plus infinity. *)

external cdiv_r_ui : t -> int -> t = "_calx_z_cdiv_r_ui"
(** Remainder of {!cdiv_q_ui}. *)

external fdiv_q_ui : t -> int -> t = "_calx_z_fdiv_q_ui"
(** Quotient rounded toward minus infinity. *)

external fdiv_r_ui : t -> int -> t = "_calx_z_fdiv_r_ui"
(** Remainder of {!fdiv_q_ui}. *)

external tdiv_ui : t -> int -> int = "_calx_z_tdiv_ui"
(** The absolute value of the remainder, as an [int]; likewise
    {!cdiv_ui} and {!fdiv_ui}. *)

external cdiv_ui : t -> int -> int = "_calx_z_cdiv_ui"
(** The absolute value of the remainder of {!cdiv_q_ui}. *)

external fdiv_ui : t -> int -> int = "_calx_z_fdiv_ui"
(** The absolute value of the remainder of {!fdiv_q_ui}. *)

external divexact : t -> t -> t = "_calx_z_divexact"
(** [divexact n d] is [n / d], faster than the other divisions; the result
    is meaningful only when [d] divides [n].
    @raise Division_by_zero if [d] is zero. *)

external mul_2exp : t -> int -> t = "_calx_z_mul_2exp"
(** [mul_2exp a k] is a * 2{^k}.
    @raise Out_of_memory if the result is too large to store. *)

external tdiv_q_2exp : t -> int -> t = "_calx_z_tdiv_q_2exp"
(** a / 2{^k} rounded toward zero. *)

external tdiv_r_2exp : t -> int -> t = "_calx_z_tdiv_r_2exp"
(** Its remainder, with the sign of [a]. *)

external fdiv_q_2exp : t -> int -> t = "_calx_z_fdiv_q_2exp"
(** a / 2{^k} rounded toward minus infinity: the arithmetic right
    shift. *)

external fdiv_r_2exp : t -> int -> t = "_calx_z_fdiv_r_2exp"
(** Its remainder, in 0 .. 2{^k} - 1.
    @raise Out_of_memory if the result is too large to store. *)

external cdiv_q_2exp : t -> int -> t = "_calx_z_cdiv_q_2exp"
(** a / 2{^k} rounded toward plus infinity. *)

external cdiv_r_2exp : t -> int -> t = "_calx_z_cdiv_r_2exp"
(** Its remainder, in -(2{^k} - 1) .. 0.
    @raise Out_of_memory if the result is too large to store. *)

(** {2 Powers and roots} *)

external powm : t -> t -> t -> t = "_calx_z_powm"
(** [powm base exp modulus]: base{^exp} modulo [modulus]; a negative
    [exp] raises the inverse of [base] modulo [modulus].
    @raise Division_by_zero for a zero modulus, or a negative exponent
    when [base] has no inverse. *)

external powm_ui : t -> int -> t -> t = "_calx_z_powm_ui"
(** [powm_ui base exp modulus] with an unsigned-word exponent.
    @raise Division_by_zero for a zero modulus. *)

external pow_ui : t -> int -> t = "_calx_z_pow_ui"
(** [pow_ui a k] is a{^k}, with 0{^0} = 1.
    @raise Out_of_memory if the power is too large to store. *)

external ui_pow_ui : int -> int -> t = "_calx_z_ui_pow_ui"
(** [ui_pow_ui a k] is a{^k} for unsigned words [a] and [k].
    @raise Out_of_memory if the power is too large to store. *)

external sqrt : t -> t = "_calx_z_sqrt"
(** The integer part of the square root.
    @raise Invalid_argument ["Numbra.Z.sqrt: negative argument"] for a
    negative integer. *)

external sqrtrem : t -> t * t = "_calx_z_sqrtrem"
(** (s, a - s{^2}) with [s] the integer part of the square root of [a].
    @raise Invalid_argument ["Numbra.Z.sqrtrem: negative argument"] for a
    negative integer. *)

external root : t -> int -> t = "_calx_z_root"
(** [root a k]: the [k]-th root of [a], truncated toward zero.
    @raise Invalid_argument ["Numbra.Z.root: degree 0"] for [k = 0], or
    ["Numbra.Z.root: even root of a negative integer"] for an even [k]
    and a negative [a]. *)

external perfect_power_p : t -> bool = "_calx_z_perfect_power_p"
(** Whether a = b{^k} for some [b] and some [k > 1]: true for 0 and 1,
    and for negative odd powers. *)

external perfect_square_p : t -> bool = "_calx_z_perfect_square_p"
(** Whether [a] is the square of an integer: true for 0 and 1, false for
    negative integers. *)

(** {2 Number theory} *)

external probab_prime_p : t -> int -> bool = "_calx_z_probab_prime_p"
(** [probab_prime_p n reps]: [false] when [n] is certainly composite,
    [true] when it is prime or probably prime after [reps] rounds of
    testing (GMP's error chance is below 4{^-reps}; 15 to 50 is usual).
    A [reps] above 1000 counts as 1000, a negative one as 0. *)

external nextprime : t -> t = "_calx_z_nextprime"
(** The next prime above the argument, as GMP's probabilistic search finds
    it. *)

external gcd : t -> t -> t = "_calx_z_gcd"
(** The greatest common divisor, never negative. *)

external lcm : t -> t -> t = "_calx_z_lcm"
(** The least common multiple, never negative. *)

external gcd_ui : t -> int -> t = "_calx_z_gcd_ui"
(** [gcd_ui a n]: the greatest common divisor with an unsigned word, as an integer. *)

external gcdext : t -> t -> t * t * t = "_calx_z_gcdext"
(** [gcdext a b] is [(g, s, t)] with [g] the greatest common divisor and
    [a*s + b*t = g]. *)

external invert : t -> t -> t option = "_calx_z_invert"
(** [invert a m]: [Some i] with [a*i = 1] modulo [m], or [None] when [a]
    has no inverse.
    @raise Division_by_zero if [m] is zero. *)

external legendre : t -> t -> int = "_calx_z_legendre"
(** The Legendre symbol [(a/p)], -1, 0 or 1; meaningful for an odd prime
    [p]. *)

external jacobi : t -> t -> int = "_calx_z_jacobi"
(** The Jacobi symbol [(a/b)], meaningful for an odd [b]. *)

external kronecker_si : t -> int -> int = "_calx_z_kronecker_si"
(** The Kronecker symbol [(a/n)] with a host integer [n]. *)

external si_kronecker : int -> t -> int = "_calx_z_si_kronecker"
(** The Kronecker symbol [(n/b)] with a host integer [n]. *)

external remove : t -> t -> t * int = "_calx_z_remove"
(** [remove a f] is [(r, n)]: [r] is [a] with every factor [f] divided
    out, [n] how many were removed.
    @raise Invalid_argument ["Numbra.Z.remove: factor 0, 1 or -1"]. *)

external fac_ui : int -> t = "_calx_z_fac_ui"
(** [n!].
    @raise Out_of_memory if it is too large to store (as for [fac_ui (-1)],
    whose argument reads as 2{^64} - 1). *)

external fib_ui : int -> t = "_calx_z_fib_ui"
(** The [n]-th Fibonacci number, [F(0) = 0], [F(1) = 1].
    @raise Out_of_memory if it is too large to store. *)

external bin_ui : t -> int -> t = "_calx_z_bin_ui"
(** [bin_ui n k]: the binomial coefficient [n] over [k]; [n] may be
    negative.
    @raise Out_of_memory if it is too large to store. *)

external bin_uiui : int -> int -> t = "_calx_z_bin_uiui"
(** [bin_uiui n k] for unsigned words.
    @raise Out_of_memory if it is too large to store. *)

(** {2 Comparison} *)

val compare : t -> t -> int
(** Negative, zero or positive as [a < b], [a = b], [a > b]; only the
    sign means anything.
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

val compare_si : t -> int -> int
(** [compare_si a n] compares with a (signed) host integer.
    @raise Stack_overflow when the stack guard stops it (see {!Numbra}). *)

external sgn : t -> int = "_calx_z_sgn" [@@noalloc]
(** -1, 0 or 1. *)

(** {2 Bits}

    Integers are read as infinite two's-complement bit strings. *)

external logand : t -> t -> t = "_calx_z_and"
(** Bitwise and. *)

external logior : t -> t -> t = "_calx_z_ior"
(** Bitwise inclusive or. *)

external logxor : t -> t -> t = "_calx_z_xor"
(** Bitwise exclusive or. *)

external lognot : t -> t = "_calx_z_com"
(** [-a - 1]. *)

external popcount : t -> int = "_calx_z_popcount" [@@noalloc]
(** The number of 1 bits; -1 (infinitely many) for a negative integer. *)

external hamdist : t -> t -> int = "_calx_z_hamdist" [@@noalloc]
(** The number of bit positions where two integers differ; -1 when their
    signs differ. *)

external scan0 : t -> int -> int = "_calx_z_scan0" [@@noalloc]
(** [scan0 a start]: the index of the first 0 bit at or after [start];
    -1 if there is none. *)

external scan1 : t -> int -> int = "_calx_z_scan1" [@@noalloc]
(** [scan1 a start]: the index of the first 1 bit at or after [start];
    -1 if there is none. *)

(** {2 Random integers}

    Each draw advances the state it is given. *)

external urandomb : Random.randstate_t -> int -> t = "_calx_z_urandomb"
(** [urandomb state n]: uniform in 0 .. 2{^n} - 1.
    @raise Out_of_memory if [n] bits cannot be stored. *)

external rrandomb : Random.randstate_t -> int -> t = "_calx_z_rrandomb"
(** [rrandomb state n]: an integer with long runs of 0 and 1 bits, in
    2{^(n-1)} .. 2{^n} - 1, for testing.
    @raise Out_of_memory if [n] bits cannot be stored. *)

external urandomm : Random.randstate_t -> t -> t = "_calx_z_urandomm"
(** [urandomm state n]: uniform in [0 .. n - 1].
    @raise Invalid_argument ["Numbra.Z.urandomm: bound not positive"] if
    [n] is not positive. *)

external randseed : Random.randstate_t -> t -> unit = "_calx_randseed" [@@noalloc]
(** [randseed state seed] seeds [state] from an integer, as {!Random.seed}
    does from an [int]: the seed is taken modulo the generator's modulus,
    a power of two (so a negative seed is one below it). *)

(** {2 Constants and derived operations} *)

val zero : t
(** 0. *)

val one : t
(** Shared constants.  An in-place operation whose destination is one of
    them changes it for every user (and {!succ}, {!pred} with it). *)

val succ : t -> t
(** [one + x]. *)

val pred : t -> t
(** [x - one]. *)

val min : t -> t -> t
(** The smaller argument itself (the first one on equal values). *)

val max : t -> t -> t
(** The larger argument itself (the first one on equal values). *)

val is_prime : ?reps:int -> t -> bool
(** [probab_prime_p x reps], with 10 repetitions by default. *)

val equal : t -> t -> bool
(** Whether two integers are equal. *)

val equal_int : t -> int -> bool
(** Whether an integer equals a host integer. *)

val is_zero : t -> bool
(** Whether an integer is 0. *)

val to_string : t -> string
(** Base 10. *)

val from_string : string -> t
(** Base 10.
    @raise Invalid_argument ["Numbra.Z.from_string_base: invalid digit
    ..."], as {!from_string_base}, when the text is not a decimal
    integer. *)

val output : out_channel -> t -> unit
(** Writes the decimal digits; fits [Printf.fprintf]'s [%a]. *)

val sprintf : unit -> t -> string
(** [sprintf () x] is [to_string x]; fits [Printf.sprintf]'s [%a]. *)

val print : Format.formatter -> t -> unit
(** Writes the decimal digits; fits [Format.printf]'s [%a]. *)

(** Comparison operators, for [let open Z.Operators in] or
    [Z.Operators.(a <! b)].

    {[
let () =
  let open Numbra.Z.Operators in
  let a = Numbra.Z.from_int (-7) and b = Numbra.Z.from_int 2 in
  Printf.printf "a <! b: %b, a =! a: %b, a >=! b: %b\n" (a <! b) (a =! a) (a >=! b)
    ]}
    prints
    {v
a <! b: true, a =! a: true, a >=! b: false
    v} *)
module Operators : sig
  val ( <! ) : t -> t -> bool
  (** Less than. *)

  val ( <=! ) : t -> t -> bool
  (** Less than or equal. *)

  val ( =! ) : t -> t -> bool
  (** Equal. *)

  val ( >=! ) : t -> t -> bool
  (** Greater than or equal. *)

  val ( >! ) : t -> t -> bool
  (** Greater than. *)

  val ( <>! ) : t -> t -> bool
  (** Not equal. *)
end

(** {2 Further operations}

    Their [int] arguments are signed: a negative count, index or argument
    raises [Invalid_argument] where the [_ui] forms above would read it as
    a huge unsigned word.  Zarith's interface, with Zarith's meanings for
    every name, is the library [numbra.zarith]. *)

exception Overflow
(** Raised by the checked conversions when the integer does not fit in
    the type converted to. *)

val minus_one : t
(** -1, shared. *)

val fits_int : t -> bool
(** Whether the integer is within [min_int .. max_int]. *)

val of_int32 : int32 -> t
(** The integer of an [int32]. *)

val to_int32 : t -> int32
(** @raise Overflow if the integer does not fit in an [int32]. *)

val fits_int32 : t -> bool
(** Whether it is within the range of [int32]. *)

val of_int64 : int64 -> t
(** The integer of an [int64]. *)

val to_int64 : t -> int64
(** @raise Overflow if the integer does not fit in an [int64]. *)

val fits_int64 : t -> bool
(** Whether it is within the range of [int64]. *)

val of_nativeint : nativeint -> t
(** The integer of a [nativeint]. *)

val to_nativeint : t -> nativeint
(** @raise Overflow if the integer does not fit in a [nativeint]. *)

val fits_nativeint : t -> bool
(** Whether it is within the range of [nativeint]. *)

val to_float_nearest : t -> float
(** The float nearest to the integer (where {!to_float} truncates), ties
    to the even one, in every rounding mode of the processor;
    an infinity beyond the float range.  [to_float_nearest] of
    2{^54} + 3 is 2{^54} + 4. *)

val ediv_rem : t -> t -> t * t
(** Euclidean division: [(q, r)] with [a = b*q + r] and
    [0 <= r < |b|].
    @raise Division_by_zero if [b] is zero. *)

val ediv : t -> t -> t
(** The quotient of {!ediv_rem}.
    @raise Division_by_zero if the divisor is zero. *)

val divisible : t -> t -> bool
(** [divisible a b]: whether [b] divides [a]; [b = 0] is accepted, and
    divides only 0. *)

val congruent : t -> t -> t -> bool
(** [congruent a b m]: whether [a] and [b] are congruent modulo [m];
    modulo 0, only equal integers are. *)

val numbits : t -> int
(** The number of significant bits of [|x|]: 0 for 0, otherwise [n] with
    2{^(n-1)} <= |x| < 2{^n}. *)

val trailing_zeros : t -> int
(** The largest [n] such that 2{^n} divides [x]; [max_int] for 0. *)

val testbit : t -> int -> bool
(** [testbit x n]: bit [n] of [x] in two's complement (bit 0 the
    lowest): [testbit (-1) 100] is true.
    @raise Invalid_argument ["Numbra.Z.testbit: negative bit index"] for
    a negative [n]. *)

val extract : t -> int -> int -> t
(** [extract x off len]: bits [off] to [off + len - 1] of [x] in two's
    complement, as an integer in 0 .. 2{^len} - 1.
    @raise Invalid_argument ["Numbra.Z.extract: negative bit offset"] or
    ["Numbra.Z.extract: bit length not positive"]. *)

val signed_extract : t -> int -> int -> t
(** As {!extract}, the bits then read in two's complement: a result in
    -2{^(len-1)} .. 2{^(len-1)} - 1, equal to [extract x off len]
    modulo 2{^len}.
    @raise Invalid_argument
    ["Numbra.Z.signed_extract: negative bit offset"] or ["Numbra.Z.signed_extract: bit length not positive"]. *)

val to_bits : t -> string
(** The bytes of [|x|], least significant first, padded with zero bytes
    to a multiple of 8 (the empty string for 0); the sign is dropped. *)

val of_bits : string -> t
(** The non-negative integer of bytes read least significant first:
    [of_bits (to_bits x)] is [abs x]. *)

val is_even : t -> bool
(** Whether [x] is divisible by 2. *)

val is_odd : t -> bool
(** Whether [x] is not divisible by 2. *)

val hash : t -> int
(** A hash consistent with equality, [Hashtbl.hash x] (its values are
    not Zarith's). *)

val rootrem : t -> int -> t * t
(** [rootrem x k] is (r, x - r{^k}), [r] the [k]-th root of [x]
    truncated toward zero.
    @raise Invalid_argument ["Numbra.Z.rootrem: degree not positive"]
    for [k <= 0], or
    ["Numbra.Z.rootrem: even root of a negative integer"]. *)

val kronecker : t -> t -> int
(** The Kronecker symbol [(a/b)]: -1, 0 or 1, for every [a] and [b]. *)

val primorial : int -> t
(** The product of the primes up to [n]; 1 for 0 and 1.
    @raise Invalid_argument ["Numbra.Z.primorial: negative argument"].
    @raise Out_of_memory if it is too large to store. *)

val fac2 : int -> t
(** The double factorial [n!! = n (n - 2) (n - 4) ...]; 1 for 0 and 1.
    @raise Invalid_argument ["Numbra.Z.fac2: negative argument"].
    @raise Out_of_memory if it is too large to store. *)

val lucnum : int -> t
(** The [n]-th Lucas number, [L(0) = 2], [L(1) = 1].
    @raise Invalid_argument ["Numbra.Z.lucnum: negative argument"].
    @raise Out_of_memory if it is too large to store. *)

val pp : Format.formatter -> t -> unit
(** {!print}, under the name that [Format]'s users and [[@@deriving show]]
    look for. *)
