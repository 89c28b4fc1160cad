(** Exact integers, exact rationals and arbitrary-precision floats, on GMP and
    MPFR.

    Numbers live in the OCaml heap as custom blocks that hold the GMP or MPFR
    structure in place; the collector releases their digits.  An integer of
    up to 253 limbs holds its digits inside its block, so that small integers
    cost no [malloc].  Integers,
    rationals and both kinds of floats compare with the polymorphic
    comparison, and marshal and read back under their own identifiers;
    integers and rationals also hash by value.

    {[
open Numbra

let () =
  let f = Z.fac_ui 25 in
  Printf.printf "25! = %a\n" Z.output f;
  (* The same product in place, into one integer. *)
  let acc = Z.from_int 1 in
  for k = 1 to 25 do Z2.mul_ui acc acc k done;
  assert (Z.equal acc f);
  let sum = Q.add (Q.from_si 1 3) (Q.from_si 1 6) in
  Printf.printf "1/3 + 1/6 = %a\n" Q.output sum
    ]}
    prints
    {v
25! = 15511210043330985984000000
1/3 + 1/6 = 1/2
    v}

    {2 Reading of host integers}

    An [int] argument that GMP or MPFR takes as an unsigned machine word (the
    operand of every [_ui] function, bit counts, bit indexes, exponents,
    shifts, precisions) is read as the unsigned word with the same bits: a
    negative [n] stands for 2{^64} + n on a 64-bit host, so [-1] is the
    largest word.  An [int] result is the machine word narrowed to the host
    integer's 63 bits: out-of-range values wrap, and GMP's all-ones answer
    (no such bit, an infinite count) reads as [-1].

    {2 Errors}

    No input aborts the process.  A zero divisor or modulus raises the
    predefined [Division_by_zero]; other inputs outside an operation's domain
    raise [Invalid_argument] with the operation's name and what was wrong
    (as ["Numbra.Z.sqrt: negative argument"]).

    Every operation that makes or changes a number or a text (fresh or in
    place; comparisons, predicates and counts excepted) raises
    [Out_of_memory] before any work is done when the result or text would
    be larger than GMP's size field, than this machine's memory, or than
    half of what the process may map (its [ulimit -v]), or when the memory
    the operation will take (result, scratch space, text), as estimated
    from its operands, is more than the process may still map under its
    limit (or than the machine's memory), less a margin.  It raises
    [Stack_overflow] when the calling thread's stack has less than 512 KB
    left for GMP or MPFR.  The README's "Memory" section says exactly what
    is checked.

    {2 Marshalled data}

    Data written by [Marshal] (or [output_value]) reads back, with
    [Marshal.from_string] or [input_value] in any program that links this
    library, as numbers of the same kinds, equal to those written, with the
    same precisions.  Reading a number checks every byte of it: a length or a
    precision that no written number has, a stray byte, a rational not in
    lowest terms, raise [Failure] with the kind's name (as
    ["Numbra.Q.t: not a rational in lowest terms"]); digits are taken as they
    arrive, so a length field alone reserves no memory.  OCaml does not tell
    the reader where the data ends, though: a length field raised past the
    end makes it read on beyond the data for as long as the bytes there could
    belong to a number.  From a string, the NUL that follows its last byte
    stops any text there; only the denominator of a rational whose numerator
    runs to the string's very last byte can be read beyond it.  As everywhere
    in OCaml, untrusted marshalled data is unsafe to read: the runtime's own
    reader checks none of the blocks it builds.

    {2 Domains and threads}

    On OCaml 5, several domains may compute at once, each on numbers that no
    other domain changes meanwhile: an operation touches only its arguments
    and its result, the primitives keep no state of their own without
    synchronisation, GMP is reentrant and MPFR keeps its flags and caches
    per thread.  Reading one number from several domains at once is safe;
    changing it in place ({!Z2}, {!Q2}) while another domain uses it is a
    data race that can corrupt it.  Shared by all domains, and not
    synchronised:
    - the precision cells {!F.default_prec} and {!FR.default_prec}: set them
      before other domains start, or give precisions explicitly
      ({!FR.Explicit});
    - {!Random.default_state}, and any random state, which every draw
      changes: a state must not be drawn from by two domains at once; give
      each domain one of its own ({!Random.randinit}).

    Primitives run to completion without releasing the runtime, so the
    threads of one domain take turns between operations. *)

(** {1 Random generator states} *)

module Random : sig
  type randstate_t
  (** A GMP random generator state.  Drawing from it changes it in place.  It
      cannot be compared or marshalled: the runtime refuses both with
      [Invalid_argument]. *)

  type randalg_t =
    | Linear_congruential of int
        (** A linear congruential generator that uses at least this many bits
            (1 to 128) of each internal value. *)

  val randinit : randalg_t -> randstate_t
  (** A fresh state, from GMP's initial seed: two states made alike and drawn
      from alike give the same numbers.
      @raise Invalid_argument ["Numbra.Random.randinit"] for a size outside
      1 to 128. *)

  val default_state : randstate_t
  (** One state, [randinit (Linear_congruential 128)], built at start-up and
      shared by every user of the module.  It starts from GMP's initial
      seed, so a program draws the same numbers from it on every run unless
      it seeds it ({!self_init}). *)

  (** {2 Seeding}

      Seeding resets a state: two states seeded alike then draw alike,
      whatever they drew before.  {!Z.randseed} seeds from an integer of
      any size. *)

  external seed : randstate_t -> int -> unit = "_calx_randseed_si" [@@noalloc]
  (** [seed state n] seeds [state] from the integer [n], read signed.  As
      every seed, it is taken modulo the generator's modulus, a power of two
      above 2{^size}. *)

  external seed_bytes : randstate_t -> string -> unit = "_calx_randseed_bytes" [@@noalloc]
  (** [seed_bytes state s] seeds [state] from the bytes of [s], read as an
      unsigned integer, least significant byte first. *)

  val self_init : randstate_t -> unit
  (** Seeds the state from 32 bytes of the operating system's randomness
      ([/dev/urandom]), so that each run draws different numbers.  A linear
      congruential generator is not a cryptographic one, however seeded.
      @raise Failure ["Numbra.Random.self_init: /dev/urandom cannot be
      read"] when the system offers no randomness. *)
end

(** {1 Integers} *)

(** Arbitrary-precision integers.

    Operations never modify their arguments; each result is a fresh integer,
    except where an argument itself is returned ({!Z.min}, {!Z.max}).  Integers
    compare, hash and marshal by value with the runtime's polymorphic
    functions; their marshalled form is the identifier ["Numbra.Z.t"] and
    the base-16 digit text, independent of the word size.

    An [int] operand of a [_ui] function, a shift, a bit index or a bit count
    is read as an unsigned word: [-1] stands for 2{^64} - 1. *)
module Z : sig
  type t
  (** An integer.  {!Z2} changes integers of this same type in place. *)

  (** {2 Conversions} *)

  external from_int : int -> t = "_calx_z_from_int"
  (** The integer of a host integer. *)

  external from_string_base : int -> string -> t = "_calx_z_from_string_base"
  (** [from_string_base base s]: the integer written in [s] in [base], 2 to
      62, or 0 to read the base from a prefix ([0x], [0X], [0b], [0B], [0]);
      a leading [-] makes it negative and blanks are ignored.
      @raise Invalid_argument ["Numbra.Z.from_string_base: invalid digit"]
      when [s] is not an integer in [base] (an empty text, a stray
      character, an embedded NUL), ["Numbra.Z.from_string_base: invalid
      base"] when the base is unusable. *)

  external from_float : float -> t = "_calx_z_from_float"
  (** The float truncated toward zero.
      @raise Invalid_argument ["Numbra.Z.from_float: not a finite float"]
      for NaN or an infinity. *)

  external to_string_base : int -> t -> string = "_calx_z_to_string_base"
  (** [to_string_base base x]: the digits of [x] in [base], 2 to 62 (lower
      case up to 36), or -2 to -36 for upper-case letters; a leading [-] for
      a negative [x].
      @raise Invalid_argument ["Numbra.Z.to_string_base: invalid base"] for
      any other base. *)

  external to_int : t -> int = "_calx_z_to_int" [@@noalloc]
  (** Exact for integers that fit in an [int]; others wrap modulo
      2{^63}, without an error. *)

  external to_float : t -> float = "_calx_z_to_float"
  (** The integer as a float, truncated toward zero. *)

  (** {2 Arithmetic} *)

  external add : t -> t -> t = "_calx_z_add"
  (** [a + b]. *)

  external sub : t -> t -> t = "_calx_z_sub"
  (** [a - b]. *)

  external mul : t -> t -> t = "_calx_z_mul"
  (** [a * b]. *)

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

  external perfect_power_p : t -> bool = "_calx_z_perfect_power_p" [@@noalloc]
  (** Whether a = b{^k} for some [b] and some [k > 1]: true for 0 and 1,
      and for negative odd powers. *)

  external perfect_square_p : t -> bool = "_calx_z_perfect_square_p" [@@noalloc]
  (** Whether [a] is the square of an integer: true for 0 and 1, false for
      negative integers. *)

  (** {2 Number theory} *)

  external probab_prime_p : t -> int -> bool = "_calx_z_probab_prime_p" [@@noalloc]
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

  external legendre : t -> t -> int = "_calx_z_legendre" [@@noalloc]
  (** The Legendre symbol [(a/p)], -1, 0 or 1; meaningful for an odd prime
      [p]. *)

  external jacobi : t -> t -> int = "_calx_z_jacobi" [@@noalloc]
  (** The Jacobi symbol [(a/b)], meaningful for an odd [b]. *)

  external kronecker_si : t -> int -> int = "_calx_z_kronecker_si" [@@noalloc]
  (** The Kronecker symbol [(a/n)] with a host integer [n]. *)

  external si_kronecker : int -> t -> int = "_calx_z_si_kronecker" [@@noalloc]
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

  external compare : t -> t -> int = "_calx_z_compare" [@@noalloc]
  (** Negative, zero or positive as [a < b], [a = b], [a > b]; only the
      sign means anything. *)

  external compare_si : t -> int -> int = "_calx_z_compare_si" [@@noalloc]
  (** [compare_si a n] compares with a (signed) host integer. *)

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

  (** {2 Second names} *)

  external of_int : int -> t = "_calx_z_from_int"
  (** {!from_int}. *)

  val of_float : float -> t
  (** {!from_float}, but as Zarith's: the float truncated toward zero.
      @raise Overflow for NaN or an infinity. *)

  external to_int_wrap : t -> int = "_calx_z_to_int" [@@noalloc]
  (** {!to_int}: wraps modulo 2{^63}. *)

  external to_float_trunc : t -> float = "_calx_z_to_float"
  (** {!to_float}: truncates toward zero. *)

  external divmod : t -> t -> t * t = "_calx_z_fdiv_qr"
  (** {!fdiv_qr}: the floor quotient and the remainder. *)

  external erem : t -> t -> t = "_calx_z_mod"
  (** [( mod )]: the non-negative remainder. *)

  val shift_left : t -> int -> t
  (** [shift_left a k] is {!mul_2exp}[ a k] for [k >= 0].
      @raise Invalid_argument ["Numbra.Z.shift_left: negative count"] for a
      negative [k].
      @raise Out_of_memory if the result is too large to store. *)

  external int_pow : int -> int -> t = "_calx_z_ui_pow_ui"
  (** {!ui_pow_ui}. *)

  external is_perfect_power : t -> bool = "_calx_z_perfect_power_p" [@@noalloc]
  (** {!perfect_power_p}. *)

  external is_perfect_square : t -> bool = "_calx_z_perfect_square_p" [@@noalloc]
  (** {!perfect_square_p}. *)

  external is_probab_prime : t -> int -> bool = "_calx_z_probab_prime_p" [@@noalloc]
  (** {!probab_prime_p}. *)

  external cmp : t -> t -> int = "_calx_z_compare" [@@noalloc]
  (** {!compare}. *)

  external cmp_si : t -> int -> int = "_calx_z_compare_si" [@@noalloc]
  (** {!compare_si}. *)

  external compare_int : t -> int -> int = "_calx_z_compare_si" [@@noalloc]
  (** {!compare_si}. *)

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
      @raise Invalid_argument ["Numbra.Z.from_string_base: invalid digit"]
      when the text is not a decimal integer. *)

  val output : out_channel -> t -> unit
  (** Writes the decimal digits; fits [Printf.fprintf]'s [%a]. *)

  val sprintf : unit -> t -> string
  (** [sprintf () x] is [to_string x]; fits [Printf.sprintf]'s [%a]. *)

  val print : Format.formatter -> t -> unit
  (** Writes the decimal digits; fits [Format.printf]'s [%a]. *)

  val show : t -> string
  (** {!to_string}. *)

  (** Comparison operators, and second names of the arithmetic, for
      [let open Z.Operators in] or [Z.Operators.(a <! b)]. *)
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

    external ( +! ) : t -> t -> t = "_calx_z_add"
    (** {!add}. *)

    external ( -! ) : t -> t -> t = "_calx_z_sub"
    (** {!sub}. *)

    external ( *! ) : t -> t -> t = "_calx_z_mul"
    (** {!mul}. *)

    external ( /! ) : t -> t -> t = "_calx_z_fdiv_q"
    (** {!fdiv_q}: rounded toward minus infinity.
        @raise Division_by_zero if the divisor is zero. *)

    external ( %! ) : t -> t -> t = "_calx_z_fdiv_r"
    (** {!fdiv_r}: the remainder with the divisor's sign.
        @raise Division_by_zero if the divisor is zero. *)
  end

  (** {2 Zarith's names}

      The names below are those of Zarith's [Z] module, and behave as
      Zarith's do: same arguments, same results, same exceptions.  Their
      [int] arguments are signed: a negative count, exponent, index or
      argument raises [Invalid_argument] where the [_ui] forms above would
      read it as a huge unsigned word.  Where Zarith's meaning of a name
      differs from this module's ({!to_int}, {!to_float}, {!print},
      [( mod )], {!compare}'s magnitude, {!popcount}), the name keeps this
      module's meaning and Zarith's is offered under another
      ({!to_int_checked}, {!to_float_nearest}, {!pp_print}, {!Infix}). *)

  exception Overflow
  (** Raised by the checked conversions when the integer does not fit in
      the type converted to, and by {!of_float} for NaN and the
      infinities. *)

  val minus_one : t
  (** -1, shared. *)

  val of_string : string -> t
  (** Zarith's syntax: an optional [-] or [+], an optional prefix [0x],
      [0o] or [0b] (in either case) for base 16, 8 or 2, then digits of
      the base (letters in either case), among which [_] may be put after
      the first digit as a separator: ["-0x_ff"] is refused, ["1_000"] and
      ["-0xAB_CD"] are read.  A leading [0] alone does not mean octal:
      ["010"] is ten.  Unlike Zarith, a text with no digit (["" ], ["-"],
      ["0x"]) is refused rather than read as 0.
      @raise Invalid_argument ["Numbra.Z.of_string: invalid digit"] for any
      other text (blanks included). *)

  val of_int32 : int32 -> t
  (** The integer of an [int32]. *)

  val of_int64 : int64 -> t
  (** The integer of an [int64]. *)

  val of_nativeint : nativeint -> t
  (** The integer of a [nativeint]. *)

  val to_int_checked : t -> int
  (** Zarith's [to_int], under a name of its own ({!to_int} wraps).
      @raise Overflow if the integer does not fit in an [int]. *)

  val to_int32 : t -> int32
  (** @raise Overflow if the integer does not fit in an [int32]. *)

  val to_int64 : t -> int64
  (** @raise Overflow if the integer does not fit in an [int64]. *)

  val to_nativeint : t -> nativeint
  (** @raise Overflow if the integer does not fit in a [nativeint]. *)

  val fits_int : t -> bool
  (** Whether the integer is within [min_int .. max_int]. *)

  val fits_int32 : t -> bool
  (** Whether it is within the range of [int32]. *)

  val fits_int64 : t -> bool
  (** Whether it is within the range of [int64]. *)

  val fits_nativeint : t -> bool
  (** Whether it is within the range of [nativeint]. *)

  val to_float_nearest : t -> float
  (** Zarith's [to_float], under a name of its own ({!to_float}
      truncates): the float nearest to the integer, ties to the even one;
      an infinity beyond the float range.  [to_float_nearest] of
      2{^54} + 3 is 2{^54} + 4. *)

  val sign : t -> int
  (** {!sgn}: -1, 0 or 1. *)

  val div : t -> t -> t
  (** {!tdiv_q}: the quotient rounded toward zero.
      @raise Division_by_zero if the divisor is zero. *)

  val rem : t -> t -> t
  (** {!tdiv_r}: the remainder of {!div}, with the dividend's sign.
      @raise Division_by_zero if the divisor is zero. *)

  val div_rem : t -> t -> t * t
  (** {!tdiv_qr}.
      @raise Division_by_zero if the divisor is zero. *)

  val cdiv : t -> t -> t
  (** {!cdiv_q}.
      @raise Division_by_zero if the divisor is zero. *)

  val fdiv : t -> t -> t
  (** {!fdiv_q}.
      @raise Division_by_zero if the divisor is zero. *)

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

  val logor : t -> t -> t
  (** {!logior}. *)

  val shift_right : t -> int -> t
  (** [shift_right a k]: a / 2{^k} rounded toward minus infinity.
      @raise Invalid_argument ["Numbra.Z.shift_right: negative count"] for
      a negative [k]. *)

  val shift_right_trunc : t -> int -> t
  (** a / 2{^k} rounded toward zero.
      @raise Invalid_argument ["Numbra.Z.shift_right_trunc: negative
      count"] for a negative [k]. *)

  val pow : t -> int -> t
  (** [pow a k] is a{^k}.
      @raise Invalid_argument ["Numbra.Z.pow: negative exponent"] for a
      negative [k].
      @raise Out_of_memory if the power is too large to store. *)

  val numbits : t -> int
  (** The number of significant bits of [|x|]: 0 for 0, otherwise [n] with
      2{^(n-1)} <= |x| < 2{^n}. *)

  val log2 : t -> int
  (** The largest [n] with 2{^n} <= x.
      @raise Invalid_argument ["Numbra.Z.log2: argument not positive"] for
      [x <= 0]. *)

  val log2up : t -> int
  (** The smallest [n] with x <= 2{^n}.
      @raise Invalid_argument ["Numbra.Z.log2up: argument not positive"]
      for [x <= 0]. *)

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
      @raise Invalid_argument ["Numbra.Z.signed_extract: negative bit
      offset"] or ["Numbra.Z.signed_extract: bit length not positive"]. *)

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

  val leq : t -> t -> bool
  (** [a <= b]. *)

  val geq : t -> t -> bool
  (** [a >= b]. *)

  val lt : t -> t -> bool
  (** [a < b]. *)

  val gt : t -> t -> bool
  (** [a > b]. *)

  val rootrem : t -> int -> t * t
  (** [rootrem x k] is (r, x - r{^k}), [r] the [k]-th root of [x]
      truncated toward zero.
      @raise Invalid_argument ["Numbra.Z.rootrem: degree not positive"]
      for [k <= 0], or ["Numbra.Z.rootrem: even root of a negative
      integer"]. *)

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

  val fac : int -> t
  (** [n!].
      @raise Invalid_argument ["Numbra.Z.fac: negative argument"].
      @raise Out_of_memory if it is too large to store. *)

  val fib : int -> t
  (** The [n]-th Fibonacci number.
      @raise Invalid_argument ["Numbra.Z.fib: negative argument"].
      @raise Out_of_memory if it is too large to store. *)

  val bin : t -> int -> t
  (** [bin n k]: the binomial coefficient [n] over [k], [n] of any sign.
      @raise Invalid_argument ["Numbra.Z.bin: negative argument"] for a
      negative [k].
      @raise Out_of_memory if it is too large to store. *)

  val sqrt_rem : t -> t * t
  (** {!sqrtrem}.
      @raise Invalid_argument ["Numbra.Z.sqrtrem: negative argument"] for a
      negative integer. *)

  val perfect_power : t -> bool
  (** {!perfect_power_p}. *)

  val perfect_square : t -> bool
  (** {!perfect_square_p}. *)

  val pp_print : Format.formatter -> t -> unit
  (** Writes the decimal digits; for [Format]'s [%a] and the toplevel's
      [#install_printer] (the same as {!print}). *)

  (** Zarith's operators, all of them with Zarith's meaning, for
      [Z.Infix.(a mod b)] or [let open Z.Infix in].  [Z] itself holds
      the same operators but [( mod )], which keeps its meaning there. *)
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
    (** {!div}: truncated.
        @raise Division_by_zero if the divisor is zero. *)

    val ( /> ) : t -> t -> t
    (** {!cdiv}.
        @raise Division_by_zero if the divisor is zero. *)

    val ( /< ) : t -> t -> t
    (** {!fdiv}.
        @raise Division_by_zero if the divisor is zero. *)

    val ( /| ) : t -> t -> t
    (** {!divexact}.
        @raise Division_by_zero if the divisor is zero. *)

    val ( mod ) : t -> t -> t
    (** {!rem}: the remainder of [/], with the dividend's sign (unlike
        {!Z.( mod )}).
        @raise Division_by_zero if the divisor is zero. *)

    val ( land ) : t -> t -> t
    (** {!logand}. *)

    val ( lor ) : t -> t -> t
    (** {!logor}. *)

    val ( lxor ) : t -> t -> t
    (** {!logxor}. *)

    val ( ~! ) : t -> t
    (** {!lognot}. *)

    val ( lsl ) : t -> int -> t
    (** {!shift_left}.
        @raise Invalid_argument for a negative count. *)

    val ( asr ) : t -> int -> t
    (** {!shift_right}.
        @raise Invalid_argument for a negative count. *)

    val ( ~$ ) : int -> t
    (** {!of_int}. *)

    val ( ** ) : t -> int -> t
    (** {!pow}.
        @raise Invalid_argument for a negative exponent. *)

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

  (** Zarith's comparison operators on integers. *)
  module Compare : sig
    val ( = ) : t -> t -> bool
    val ( < ) : t -> t -> bool
    val ( > ) : t -> t -> bool
    val ( <= ) : t -> t -> bool
    val ( >= ) : t -> t -> bool
    val ( <> ) : t -> t -> bool
  end

  (** {3 Operators}

      Those of {!Infix} but [( mod )], for [Z.(a + b * c)]: inside
      [Z.( ... )], [=], [<] and the other comparisons compare integers, and
      [mod] is this module's, the remainder in [0 .. |d| - 1]. *)

  val ( ~- ) : t -> t
  val ( ~+ ) : t -> t
  val ( + ) : t -> t -> t
  val ( - ) : t -> t -> t
  val ( * ) : t -> t -> t
  val ( / ) : t -> t -> t
  val ( /> ) : t -> t -> t
  val ( /< ) : t -> t -> t
  val ( /| ) : t -> t -> t
  val ( land ) : t -> t -> t
  val ( lor ) : t -> t -> t
  val ( lxor ) : t -> t -> t
  val ( ~! ) : t -> t
  val ( lsl ) : t -> int -> t
  val ( asr ) : t -> int -> t
  val ( ~$ ) : int -> t
  val ( ** ) : t -> int -> t
  val ( = ) : t -> t -> bool
  val ( < ) : t -> t -> bool
  val ( > ) : t -> t -> bool
  val ( <= ) : t -> t -> bool
  val ( >= ) : t -> t -> bool
  val ( <> ) : t -> t -> bool
end

(** In-place integer operations.

    Each operation writes its result into its first argument, the
    destination, an existing integer whose digit storage is reused or grown;
    the destination may also be an operand.  Operations return [()].  An
    operation that raises leaves its destination unchanged.  Changing an
    integer in place changes it for every holder of it, {!Z.one} included. *)
module Z2 : sig
  type t = Z.t
  (** The integer type, the same as {!Z.t}. *)

  external from_int : t -> int -> unit = "_calx_z2_from_int" [@@noalloc]
  (** [from_int dest n] sets [dest] to [n]. *)

  external from_string_base : t -> int -> string -> unit = "_calx_z2_from_string_base"
  (** [from_string_base dest base s] sets [dest] to the integer written in [s]
      in [base]: 2 to 62, or 0 to read the base from a prefix ([0x] or [0X]
      hexadecimal, [0b] or [0B] binary, [0] octal, else decimal).  A leading
      [-] makes it negative; blanks are ignored, as GMP reads.
      @raise Invalid_argument ["Numbra.Z2.from_string_base: invalid digit"]
      when [s] is not an integer in [base] (an empty text, a stray
      character, an embedded NUL), ["Numbra.Z2.from_string_base: invalid
      base"] when [base] is unusable; [dest] is then unchanged. *)

  external from_float : t -> float -> unit = "_calx_z2_from_float"
  (** [from_float dest x] sets [dest] to [x] truncated toward zero.
      @raise Invalid_argument ["Numbra.Z2.from_float: not a finite float"]
      for NaN or an infinity. *)

  external create : unit -> t = "_calx_z_create"
  (** A fresh integer holding 0. *)

  external copy : t -> t = "_calx_z_copy"
  (** A fresh integer equal to its argument, with storage of its own. *)

  external add : t -> t -> t -> unit = "_calx_z2_add"
  (** [add dest a b] sets [dest] to [a + b]. *)

  external sub : t -> t -> t -> unit = "_calx_z2_sub"
  (** [sub dest a b] sets [dest] to [a - b]. *)

  external mul : t -> t -> t -> unit = "_calx_z2_mul"
  (** [mul dest a b] sets [dest] to [a * b]. *)

  external tdiv_q : t -> t -> t -> unit = "_calx_z2_tdiv_q"
  (** [tdiv_q dest n d]: the quotient of [n / d] rounded toward zero.
      @raise Division_by_zero if [d] is zero. *)

  external tdiv_r : t -> t -> t -> unit = "_calx_z2_tdiv_r"
  (** [tdiv_r dest n d]: the remainder of {!tdiv_q}, with the sign of [n].
      @raise Division_by_zero if [d] is zero. *)

  external cdiv_q : t -> t -> t -> unit = "_calx_z2_cdiv_q"
  (** The quotient rounded toward plus infinity.
      @raise Division_by_zero if the divisor is zero. *)

  external cdiv_r : t -> t -> t -> unit = "_calx_z2_cdiv_r"
  (** The remainder of {!cdiv_q}, of the opposite sign to the divisor.
      @raise Division_by_zero if the divisor is zero. *)

  external fdiv_q : t -> t -> t -> unit = "_calx_z2_fdiv_q"
  (** The quotient rounded toward minus infinity.
      @raise Division_by_zero if the divisor is zero. *)

  external fdiv_r : t -> t -> t -> unit = "_calx_z2_fdiv_r"
  (** The remainder of {!fdiv_q}, with the sign of the divisor.
      @raise Division_by_zero if the divisor is zero. *)

  external divexact : t -> t -> t -> unit = "_calx_z2_divexact"
  (** [divexact dest n d] sets [dest] to [n / d], faster than the other
      divisions; the result is meaningful only when [d] divides [n].
      @raise Division_by_zero if [d] is zero. *)

  external neg : t -> t -> unit = "_calx_z2_neg"
  (** [neg dest a] sets [dest] to [-a]; with [dest == a] only the sign
      changes. *)

  external abs : t -> t -> unit = "_calx_z2_abs"
  (** [abs dest a] sets [dest] to [|a|]. *)

  (** {2 Further in-place forms}

      The in-place twins of operations of {!Z}; each behaves, and raises, as
      its namesake there, writing into its first argument. *)

  external add_ui : t -> t -> int -> unit = "_calx_z2_add_ui"
  (** [add_ui dest a n]: [a + n], [n] read as an unsigned word. *)

  external sub_ui : t -> t -> int -> unit = "_calx_z2_sub_ui"
  (** [sub_ui dest a n]: [a - n], [n] read as an unsigned word. *)

  external mul_ui : t -> t -> int -> unit = "_calx_z2_mul_ui"
  (** [mul_ui dest a n]: [a * n], [n] read as an unsigned word. *)

  external pow_ui : t -> t -> int -> unit = "_calx_z2_pow_ui"
  (** @raise Out_of_memory if the power is too large to store. *)

  external ui_pow_ui : t -> int -> int -> unit = "_calx_z2_ui_pow_ui"
  (** @raise Out_of_memory if the power is too large to store. *)

  external powm : t -> t -> t -> t -> unit = "_calx_z2_powm"
  (** [powm dest base exp modulus].
      @raise Division_by_zero for a zero modulus, or a negative exponent of a
      base without an inverse. *)

  external powm_ui : t -> t -> int -> t -> unit = "_calx_z2_powm_ui"
  (** @raise Division_by_zero for a zero modulus. *)

  external sqrt : t -> t -> unit = "_calx_z2_sqrt"
  (** @raise Invalid_argument ["Numbra.Z2.sqrt: negative argument"] for a
      negative operand. *)

  external root : t -> t -> int -> unit = "_calx_z2_root"
  (** @raise Invalid_argument ["Numbra.Z2.root: degree 0"], or
      ["Numbra.Z2.root: even root of a negative integer"]. *)

  external tdiv_q_ui : t -> t -> int -> unit = "_calx_z2_tdiv_q_ui"
  (** @raise Division_by_zero if the divisor is 0 (likewise the five
      following). *)

  external tdiv_r_ui : t -> t -> int -> unit = "_calx_z2_tdiv_r_ui"
  (** The remainder of {!tdiv_q_ui}, with the sign of the dividend. *)

  external cdiv_q_ui : t -> t -> int -> unit = "_calx_z2_cdiv_q_ui"
  (** The quotient rounded toward plus infinity. *)

  external cdiv_r_ui : t -> t -> int -> unit = "_calx_z2_cdiv_r_ui"
  (** The remainder of {!cdiv_q_ui}, not positive. *)

  external fdiv_q_ui : t -> t -> int -> unit = "_calx_z2_fdiv_q_ui"
  (** The quotient rounded toward minus infinity. *)

  external fdiv_r_ui : t -> t -> int -> unit = "_calx_z2_fdiv_r_ui"
  (** The remainder of {!fdiv_q_ui}, not negative. *)

  external ( mod ) : t -> t -> t -> unit = "_calx_z2_mod"
  (** [Z2.( mod ) dest n d] sets [dest] to [n mod |d|], in [0 .. |d| - 1].
      @raise Division_by_zero if [d] is zero. *)

  external mod_ui : t -> t -> int -> unit = "_calx_z2_mod_ui"
  (** @raise Division_by_zero if the divisor is 0. *)

  external mul_2exp : t -> t -> int -> unit = "_calx_z2_mul_2exp"
  (** @raise Out_of_memory if the result is too large to store. *)

  external tdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_tdiv_q_2exp"
  (** [tdiv_q_2exp dest a k]: a / 2{^k} rounded toward zero. *)

  external tdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_tdiv_r_2exp"
  (** Its remainder, with the sign of [a]. *)

  external fdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_fdiv_q_2exp"
  (** a / 2{^k} rounded toward minus infinity. *)

  external fdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_fdiv_r_2exp"
  (** @raise Out_of_memory if the result is too large to store. *)

  external cdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_cdiv_q_2exp"
  (** a / 2{^k} rounded toward plus infinity. *)

  external cdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_cdiv_r_2exp"
  (** @raise Out_of_memory if the result is too large to store. *)

  external nextprime : t -> t -> unit = "_calx_z2_nextprime"
  (** [nextprime dest a]: the next prime above [a]. *)

  external gcd : t -> t -> t -> unit = "_calx_z2_gcd"
  (** [gcd dest a b]: the greatest common divisor, never negative. *)

  external gcd_ui : t -> t -> int -> unit = "_calx_z2_gcd_ui"
  (** [gcd_ui dest a n]: the greatest common divisor with an unsigned word. *)

  external lcm : t -> t -> t -> unit = "_calx_z2_lcm"
  (** [lcm dest a b]: the least common multiple, never negative. *)

  external bin_ui : t -> t -> int -> unit = "_calx_z2_bin_ui"
  (** @raise Out_of_memory if the coefficient is too large to store. *)

  external logand : t -> t -> t -> unit = "_calx_z2_and"
  (** Bitwise and, on two's-complement bit strings. *)

  external logior : t -> t -> t -> unit = "_calx_z2_ior"
  (** Bitwise inclusive or. *)

  external logxor : t -> t -> t -> unit = "_calx_z2_xor"
  (** Bitwise exclusive or. *)

  external lognot : t -> t -> unit = "_calx_z2_com"
  (** [lognot dest a]: [-a - 1]. *)

end

(** {1 Rationals} *)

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
    lowest terms with a positive denominator. *)
module Q : sig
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
      either sign) below the smallest float. *)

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

  external cmp : t -> t -> int = "_calx_q_cmp" [@@noalloc]
  (** Negative, zero or positive as [a < b], [a = b], [a > b]; only the sign
      means anything. *)

  external cmp_ui : t -> int -> int -> int = "_calx_q_cmp_ui"
  (** [cmp_ui a n d]: the sign of [a - n/d], [n] and [d] read as unsigned
      words; they may share factors.
      @raise Division_by_zero if [d] is 0. *)

  external sgn : t -> int = "_calx_q_sgn" [@@noalloc]
  (** -1, 0 or 1. *)

  (** {2 Second names} *)


  external to_float_trunc : t -> float = "_calx_q_to_float"
  (** {!to_float}: truncates toward zero. *)

  external compare : t -> t -> int = "_calx_q_cmp" [@@noalloc]
  (** {!cmp}, under the name that [Map.Make] and [Set.Make] expect. *)

  external ( +/ ) : t -> t -> t = "_calx_q_add"
  (** {!add}, for [Q.(a +/ b)]. *)

  external ( -/ ) : t -> t -> t = "_calx_q_sub"
  (** {!sub}. *)

  external ( */ ) : t -> t -> t = "_calx_q_mul"
  (** {!mul}. *)

  external ( // ) : t -> t -> t = "_calx_q_div"
  (** {!div}.
      @raise Division_by_zero if the divisor is zero. *)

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
      [Q.Operators.(a </ b)]. *)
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

  (** {2 Zarith's names}

      The names below are those of Zarith's [Q] module and behave as
      Zarith's do, but that a rational here always has a non-zero
      denominator: where Zarith would make an infinity or an undefined
      value (a zero denominator), these raise [Division_by_zero].  Where
      Zarith's meaning of a name differs from this module's ({!to_float},
      {!print}, [( // )], {!compare}'s magnitude), the name keeps this
      module's meaning and Zarith's is offered under another
      ({!to_float_nearest}, {!pp_print}, {!Infix}). *)

  val make : Z.t -> Z.t -> t
  (** [make n d] is [n/d] in lowest terms, the sign on the numerator.
      @raise Division_by_zero if [d] is zero. *)

  val of_ints : int -> int -> t
  (** [of_ints n d] is [n/d] in lowest terms for signed [n] and [d]:
      [of_ints 22 (-7)] is [-22/7] (unlike {!from_si}, which reads [d] as
      an unsigned word).
      @raise Division_by_zero if [d] is 0. *)

  val of_int : int -> t
  (** {!from_int}. *)

  val of_z : Z.t -> t
  (** {!from_z}. *)

  val of_bigint : Z.t -> t
  (** {!from_z}. *)

  val of_int32 : int32 -> t
  (** The rational of an [int32]. *)

  val of_int64 : int64 -> t
  (** The rational of an [int64]. *)

  val of_nativeint : nativeint -> t
  (** The rational of a [nativeint]. *)

  val of_string : string -> t
  (** Zarith's syntax: an integer in {!Z.of_string}'s syntax (["3"],
      ["-0x1F"]), a ratio of two of them (["-22/7"], ["22/-7"]), or a
      number with a point or an exponent, decimal (["1.25"], ["-.5"],
      ["1e-3"], ["1.5E+2"]) or hexadecimal with a binary exponent
      (["0x1.8p4"]), [_] separating digits after the first.  Unlike
      Zarith, a text without digits ([""], ["."], ["e3"]) is refused, and
      ["inf"], ["undef"] are not rationals.
      @raise Invalid_argument ["Numbra.Q.of_string: invalid digit"] for
      any other text.
      @raise Division_by_zero for a zero denominator (["1/0"]).
      @raise Out_of_memory for an exponent too large to store. *)

  val num : t -> Z.t
  (** {!get_num}. *)

  val den : t -> Z.t
  (** {!get_den}. *)

  val sign : t -> int
  (** {!sgn}. *)

  val min : t -> t -> t
  (** The smaller argument (the first on equal values). *)

  val max : t -> t -> t
  (** The larger argument (the first on equal values). *)

  val leq : t -> t -> bool
  (** [a <= b]. *)

  val geq : t -> t -> bool
  (** [a >= b]. *)

  val lt : t -> t -> bool
  (** [a < b]. *)

  val gt : t -> t -> bool
  (** [a > b]. *)

  val to_z : t -> Z.t
  (** The rational truncated toward zero to an integer: [to_z (-7/2)] is
      -3. *)

  val to_bigint : t -> Z.t
  (** {!to_z}. *)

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
  (** Zarith's [to_float], under a name of its own ({!to_float}
      truncates): the float nearest to the rational, ties to the even one,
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

  val pp_print : Format.formatter -> t -> unit
  (** {!print}, under Zarith's name. *)

  (** Zarith's operators, all with Zarith's meaning, for [Q.Infix.(1 // 3)]
      or [let open Q.Infix in]. *)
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
    (** {!div}.
        @raise Division_by_zero if the divisor is zero. *)

    val ( lsl ) : t -> int -> t
    (** {!mul_2exp}.
        @raise Invalid_argument for a negative exponent. *)

    val ( asr ) : t -> int -> t
    (** {!div_2exp}.
        @raise Invalid_argument for a negative exponent. *)

    val ( ~$ ) : int -> t
    (** {!of_int}. *)

    val ( // ) : int -> int -> t
    (** {!of_ints} (unlike {!Q.( // )}).
        @raise Division_by_zero if the denominator is 0. *)

    val ( ~$$ ) : Z.t -> t
    (** {!of_z}. *)

    val ( /// ) : Z.t -> Z.t -> t
    (** {!make}.
        @raise Division_by_zero if the denominator is zero. *)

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

  (** {3 Operators}

      Those of {!Infix} but [( // )], for [Q.(a + b * c)]: inside
      [Q.( ... )], the comparisons compare rationals, and [//] is this
      module's division of two rationals. *)

  val ( ~- ) : t -> t
  val ( ~+ ) : t -> t
  val ( + ) : t -> t -> t
  val ( - ) : t -> t -> t
  val ( * ) : t -> t -> t
  val ( / ) : t -> t -> t
  val ( lsl ) : t -> int -> t
  val ( asr ) : t -> int -> t
  val ( ~$ ) : int -> t
  val ( ~$$ ) : Z.t -> t
  val ( /// ) : Z.t -> Z.t -> t
  val ( = ) : t -> t -> bool
  val ( < ) : t -> t -> bool
  val ( > ) : t -> t -> bool
  val ( <= ) : t -> t -> bool
  val ( >= ) : t -> t -> bool
  val ( <> ) : t -> t -> bool
end

(** In-place rational operations.

    Each operation writes its result into its first argument, the
    destination, an existing rational whose digit storage is reused or grown;
    the destination may also be an operand.  Operations return [()].  An
    operation that raises leaves its destination unchanged.  Changing a
    rational in place changes it for every holder of it, {!Q.zero},
    {!Q.one} and {!Q.minus_one} included. *)
module Q2 : sig
  type t = Q.t

  external add : t -> t -> t -> unit = "_calx_q2_add"
  (** [add dest a b] sets [dest] to [a + b]. *)

  external sub : t -> t -> t -> unit = "_calx_q2_sub"
  (** [sub dest a b] sets [dest] to [a - b]. *)

  external mul : t -> t -> t -> unit = "_calx_q2_mul"
  (** [mul dest a b] sets [dest] to [a * b]. *)

  external div : t -> t -> t -> unit = "_calx_q2_div"
  (** [div dest a b] sets [dest] to [a / b].
      @raise Division_by_zero if [b] is zero. *)
end

(** {1 GMP floats} *)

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
    ["Numbra.F.add: precision out of range"], ["Numbra.F.inv: precision out
    of range"]) for a precision below 1 or beyond what GMP can count, about
    2{^37} bits (a negative precision is such a one), and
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
    with the runtime's [Invalid_argument "output_value: abstract value
    (Custom)"] before writing anything.  Reading marshalled data fails with
    [Failure] on a float the marshaller cannot have written. *)
module F : sig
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
  (** The integer, at the current precision. *)

  val from_q : Q.t -> t
  (** The rational, at the current precision. *)

  val from_si : int -> t
  (** The host integer, at the current precision. *)

  val from_int : int -> t
  (** {!from_si}; a refused precision is reported as ["Numbra.F.from_int:
      precision out of range"]. *)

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
      @raise Invalid_argument ["Numbra.F.from_string_base: invalid base"]
      for another base, ["Numbra.F.from_string_base: invalid text"] for a
      text that is not read to its end as a float (an empty text,
      ["1.5.5"], a stray character after the exponent, an embedded NUL),
      ["Numbra.F.from_string_base: exponent out of range"] for one whose
      exponent is out of range. *)

  val from_string : string -> t
  (** [from_string_base 10].
      @raise Invalid_argument ["Numbra.F.from_string_base: ..."] as it
      does. *)

  (** {2 Arithmetic} *)

  val add : t -> t -> t
  (** [a + b]. *)

  val sub : t -> t -> t
  (** [a - b]. *)

  val mul : t -> t -> t
  (** [a * b]. *)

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
      @raise Invalid_argument ["Numbra.F.urandomb: precision out of range"]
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
      @raise Invalid_argument ["Numbra.F.to_string_base_digits: invalid
      base"] for another base (or ["Numbra.F.abs: precision out of range"]
      if {!default_prec} is not a precision). *)

  val to_string : t -> string
  (** [to_string_base_digits 10 10]: [to_string (from_int 578)] is
      ["5.78E2"]. *)

  (** {2 Operations with a precision of their own} *)

  external create : int -> t = "_calx_f_create"
  (** [create prec]: 0 at precision [prec]. *)

  external to_float : t -> float = "_calx_f_to_float"
  (** The nearest double toward zero; an infinity beyond the double range,
      and 0 below it. *)

  external cmp : t -> t -> int = "_calx_f_cmp" [@@noalloc]
  (** Negative, zero or positive as [a < b], [a = b], [a > b]. *)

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
      for a [max_exp] beyond ±2{^40}, ["Numbra.F.random2: precision out
      of range"] for a precision out of range. *)

  (** {2 Second names and further operations} *)

  external to_float_trunc : t -> float = "_calx_f_to_float"
  (** {!to_float}. *)

  external compare : t -> t -> int = "_calx_f_cmp" [@@noalloc]
  (** {!cmp}. *)

  external cmp_si : t -> int -> int = "_calx_f_cmp_si" [@@noalloc]
  (** [cmp_si a n]: the order of [a] and the host integer [n]. *)

  val ui_sub : int -> t -> t
  (** [ui_sub n a] is [n - a], [n] read as an unsigned word. *)

  val ui_div : int -> t -> t
  (** [ui_div n a] is [n / a], [n] read as an unsigned word.
      @raise Division_by_zero if [a] is zero. *)
end

(** {1 Correctly rounded floats} *)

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
    ["Numbra.FR.add: precision out of range"]) for a precision outside
    that range (so [default_prec := 0] makes every defaulted operation
    raise), and [Out_of_memory] for a precision whose storage this machine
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
    length no number of that precision has, a text MPFR does not read). *)
module FR : sig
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
  (** The integer, at the current precision. *)

  val from_q : Q.t -> t
  (** The rational, at the current precision. *)

  val from_si : int -> t
  (** The host integer, at the current precision. *)

  val from_int : int -> t
  (** {!from_si}; a refused precision is reported as ["Numbra.FR.from_int:
      precision out of range"]. *)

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
      @raise Invalid_argument ["Numbra.FR.from_string_base: invalid base"]
      for another base, ["Numbra.FR.from_string_base: invalid text"] for a
      text that MPFR does not read to its end (an empty text, trailing
      blanks or characters, an embedded NUL). *)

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
      @raise Invalid_argument ["Numbra.FR.of_string: invalid text"] for a
      text that is not a number, ["Numbra.FR.of_string: precision out of
      range"].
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
  (** [a + b]. *)

  val sub : t -> t -> t
  (** [a - b]. *)

  val mul : t -> t -> t
  (** [a * b]. *)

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
      @raise Invalid_argument ["Numbra.FR.to_string_base_digits: invalid
      base"] for another base, ["Numbra.FR.to_string_base_digits: negative
      digit count"].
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

  val to_z : t -> Z.t
  (** {!to_z_f}. *)

  val to_z_floor : t -> Z.t
  (** {!to_z_f}. *)

  (** {2 Logarithms, roots, constants}

      At the current precision, rounded to nearest, as the functions above;
      a precision out of range raises [Invalid_argument] with the
      function's name (as ["Numbra.FR.log: precision out of range"]), one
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

  external cmp : t -> t -> int = "_calx_fr_cmp" [@@noalloc]
  (** Negative, zero or positive as [a < b], [a = b], [a > b]; 0 when either
      is NaN. *)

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
      @raise Invalid_argument ["Numbra.FR.urandomb: precision out of
      range"]. *)

  (** {2 Second names and further operations} *)

  external compare : t -> t -> int = "_calx_fr_cmp" [@@noalloc]
  (** {!cmp}. *)

  external to_float_mode : rounding_mode -> t -> float = "_calx_fr_to_float"
  (** [to_float_mode mode x]: {!to_float} rounding in [mode]. *)

  external cmp_si : t -> int -> int = "_calx_fr_cmp_si" [@@noalloc]
  (** [cmp_si a n]: the order of [a] and the host integer [n]; 0 for a
      NaN [a]. *)

  (** Every primitive, with the result's precision in bits and (except for
      the integer roundings) the rounding mode as its first arguments: the
      operations above are these at [!default_prec] and [Round_nearest].
      Each raises [Invalid_argument] (with the name of the operation, as
      ["Numbra.FR.sin: precision out of range"]) or [Out_of_memory] for an
      unusable precision, as
      the operations above do. *)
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
        @raise Invalid_argument ["Numbra.FR.to_string_base_digits: invalid
        base"] for a base outside 2 to 62 and -2 to -36,
        ["Numbra.FR.to_string_base_digits: negative digit count"].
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
end

(** {1 The library} *)

exception Unimplemented of string
(** Raised, with a message, by an operation that a build does not provide.
    Every operation is provided in this build. *)

val is_mpfr_available : unit -> bool
(** [true]: the correctly rounded floats of {!FR} are available. *)

val get_runtime_version : unit -> string
(** The version text of the GMP library loaded at run time, as ["6.2.1"]. *)

val get_compile_version : unit -> int * int * int
(** Major, minor and patch level of the GMP interface the primitives were
    compiled against. *)
