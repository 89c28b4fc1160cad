(** Exact real numbers.

    A real is never stored as digits: it is known by a function that
    approximates it to any requested precision.  Operations build new reals
    from old ones without computing anything (except where noted); the work
    happens when {!approx} (or a conversion) asks for an approximation, and
    every real remembers the most precise approximation it has computed, so
    that a coarser request is answered by shifting it.

    {[
let () =
  (* e^(pi * sqrt 163) is close to an integer, but is not one. *)
  let x = Creal.(exp (mul pi (sqrt (of_int 163)))) in
  print_endline (Creal.to_string x 20)
    ]}
    prints
    {v
262537412640768743.99999999999925007259
    v}

    {2 Precision}

    A precision [n] is a host integer of any sign and counts base-4 digits:
    an approximation of [x] at precision [n] is an integer [a] with
    [|a - x * 4^n| < 1].  Precision 0 is the unit, precision 5 the unit
    over [4^5 = 1024], precision [-2] sixteen units.  Every approximation
    of every real keeps that bound, whether computed or answered from a
    cache.

    Precisions above [2^32] (on a 64-bit machine; [max_int / 8] on a
    32-bit one) raise [Out_of_memory] before anything is computed: an
    approximation there would take more than a gigabyte.  Operations ask
    their operands a few digits more than they are asked (more where a
    magnitude calls for it: a factor times a huge one, the exponential of
    a large argument; twice as many for the square root of a radicand too
    close to 0 at that precision), so an expression raises so too only
    when a precision it needs is out of range.
    Below [-65536], an approximation is the one at [-65536] shifted (so 0
    or -1 unless the real is beyond [4^65536] in magnitude); precisions
    down to [min_int] are answered so.

    {2 Cost}

    The series behind the transcendental functions are summed by binary
    splitting where their argument is a short rational ({!e}, the
    logarithm of 4, the functions of small integers and fractions), and
    otherwise taken from one correctly rounded MPFR evaluation and a bound
    of the series' tail; either way an approximation is exactly the integer
    that summing the series term by term gives.  {!pi} is MPFR's from
    precision 64 on (see there).  The cost grows little
    faster than that of a multiplication at the precision: realprobe's
    fifteen values take about 0.1 s at 10 000 decimal digits and under 3 s
    at 100 000.

    A real reached along several paths of an expression (x in
    [mul x (exp (neg x))], or the argument inside {!tan}) is asked first
    at the highest precision the paths need, learnt from an earlier
    evaluation, and answers the others from its cache: each node of a deep
    nest is computed once or twice for one request, not once more than the
    node above it.  The integer a real answers at a precision may then be
    a finer approximation shifted, within one unit as always.

    {2 Errors}

    Building a real checks nothing; an error surfaces when an approximation
    is requested, from the call of {!approx} (or of a conversion that
    approximates), unless an entry says that the operation approximates its
    argument when it is called.  Errors of {!Numbra.Z} and {!Numbra.Q} pass
    through unchanged.  Beyond the errors each entry names, any
    approximation can raise [Out_of_memory] (a result over the size bound,
    or under an address-space limit), [Stack_overflow] (an expression
    nested deeply enough, or a GMP call with too little stack left) and
    whatever a signal handler raises ([Sys.Break]).

    An exception that passes out of an approximation, whichever it is and
    wherever it is raised, leaves every real it interrupted with its cache
    and most significant digit as they were, and the series behind {!e}
    as it was: each is changed only by one write of a value that is
    complete, after everything that can raise has been computed.  Operands
    approximated before it keep what they computed, which is right.  So a
    program that catches [Out_of_memory] or [Stack_overflow] can go on with
    the same reals and constants.  The search for the most significant
    digit of a factor (in {!mul}, {!exp} and the functions built on them)
    may first try one approximation at a high precision to end early; an
    exception inside that try, [Sys.Break] excepted, is not passed on: the
    changes it made are undone and the search goes on step by step.

    {2 Non-termination}

    No finite precision tells a real equal to zero from a tiny non-zero one.
    Hence these calls never return: {!inv} of a real equal to zero (when it
    is approximated), the most significant digit search of such a real
    (used by {!inv}, {!div}, {!ln} and {!log}), {!compare} of two equal
    reals, {!ln} of a real equal to zero (at the call), {!log} with base 1,
    {!arctanh} of 1, and {!tan} at an odd multiple of [pi/2] (when
    approximated).  {!compare_within} is the bounded comparison.

    Results are shared integers: do not change them with {!Numbra.Z2}.

    {2 Domains and threads}

    Several domains (OCaml 5) and threads (OCaml 4 and 5) may use this
    module at once without a lock, on the same reals and on its constants
    ({!pi}, {!half_pi}, {!e} and the others): every approximation keeps
    the one-unit bound, and {!to_string} gives the same digits as in a
    program with one domain.  A real's cache, its most significant digit
    and the series behind {!e} are each replaced by one write of a
    complete, immutable value, so that a reader sees the old one or the
    new one, never a mix.  A new approximation does not replace a finer
    one it finds cached (two writes at the same instant may still leave
    the coarser of the two, which is right too); of two states of the
    series of {!e} computed at once, the more advanced is kept.  Two
    domains asking a real for the same new precision at the same time may
    both compute it: nothing waits.

    What several domains or threads change is which cached approximation
    answers a request, and so, at a given precision, which of the (at most
    two) integers within one unit {!approx} answers, as the order of
    requests already does in one program; the digits of {!to_string} do
    not depend on it.  The rules of {!Numbra} for numbers used by several
    domains apply to the results (they are shared integers: see above).
    Nothing here reads the default precision of {!Numbra.FR}. *)

type t
(** An exact real: an approximation function, its best approximation so far
    and, once known, the position of its most significant digit. *)

(** {1 Approximation} *)

val approx : t -> int -> Numbra.Z.t
(** [approx x n] is an integer within one unit of [x * 4^n].  A request at
    or below the precision already reached is answered from the real's
    cache (by a shift rounding toward minus infinity); a higher one calls
    the real's function and keeps its result.
    @raise Out_of_memory for [n > 2^32], and for approximations whose
    operands would need such precisions or more memory than there is.
    @raise Stack_overflow for an expression nested too deeply for the
    stack.  An exception leaves the reals and the constants usable (see
    Errors above). *)

(** {1 Arithmetic} *)

val add : t -> t -> t
(** [add x y] is [x + y]. *)

val neg : t -> t
(** [neg x] is [-x]; it starts with [x]'s cache, negated. *)

val sub : t -> t -> t
(** [sub x y] is [x - y]. *)

val abs : t -> t
(** [abs x] is [|x|]. *)

val mul : t -> t -> t
(** [mul x y] is [x * y].  Each factor is approximated only to the precision
    that the other's magnitude requires. *)

val inv : t -> t
(** [inv x] is [1 / x].  Approximating it does not terminate when [x] is
    equal to zero. *)

val div : t -> t -> t
(** [div x y] is [x / y], that is [mul x (inv y)].  Approximating it does
    not terminate when [y] is equal to zero. *)

val pow_int : t -> int -> t
(** [pow_int x k] is [x^k], by repeated squaring: [pow_int x 0] is {!one},
    a negative [k] gives [inv (pow_int x (-k))]. *)

val sqrt : t -> t
(** [sqrt x] is the square root of [x] rounded down at each precision:
    [isqrt (approx x (2 n))] at [n].  It is usually settled by an
    approximation of [x] a few digits beyond [n] (more for a tiny [x]),
    which bounds every approximation at [2 n].  Where that bound leaves
    two roots, as it always does when the root is exactly a multiple of
    [4^-n] (a perfect square such as [of_int 4], or [2 + sqrt 4]), the
    answer is the one of the two that the bound shows within one unit of
    the root, though not always [isqrt (approx x (2 n))]: a nest of such
    roots asks each level a few digits more than the one above, at any
    depth.  [x] is asked twice the precision only when it is too close to
    0 for either.
    @raise Invalid_argument ["Creal.sqrt"] when approximated, if the
    approximation of [x] at twice the precision is negative (or a coarser
    one shows that it would be). *)

(** {1 Logarithms and exponentials} *)

val ln : t -> t
(** [ln x] is the natural logarithm of [x].  It computes the most
    significant digit of [x] when called (so it does not return when [x] is
    equal to zero) and rescales [x] by a power of 4 to a number near 1.
    @raise Invalid_argument ["Creal.ln"] when approximated, if [x]'s
    approximation is not positive. *)

val log : t -> t -> t
(** [log b x] is the logarithm of [x] to base [b], [ln x / ln b].  It
    computes the most significant digits of [b] and [x] when called;
    approximating it does not terminate when [b] is 1.
    @raise Invalid_argument ["Creal.ln"] when approximated, as {!ln}. *)

val exp : t -> t
(** [exp x] is [e^x].  When the result is within one unit of
    [floor(4^n)] at precision [n] (x near 0, or at a negative precision x
    small enough), it answers that without a series; an argument equal to
    zero is answered so too, without a search of its digits.  Otherwise,
    for [|x|] below some [10^8], an approximation is the nearest integer
    to MPFR's exponential of an approximation of [x], correctly rounded at
    the bits the result needs: within one unit, though not always the
    integer that [e]'s powers and the series give (which beyond [10^8] it
    is).
    @raise Out_of_memory when approximated, for an [x] so large that its
    working precision exceeds [2^32] (beyond a few times [10^9]). *)

val pow : t -> t -> t
(** [pow x y] is [x^y = exp (y * ln x)], for [x > 0]; it computes the most
    significant digit of [x] when called, as {!ln} does (so it does not
    return when [x] is equal to zero).  An exponent made by {!of_q},
    {!of_z} or {!of_int} (or negated) whose numerator and denominator are
    at most 64 in magnitude is taken as {!root} takes its degree: each
    approximation is one integer root, at the cost of one MPFR root.
    @raise Invalid_argument ["Creal.ln"] when approximated, for [x <= 0]. *)

val root : t -> int -> t
(** [root x k] is the real [k]-th root of [x], for [k >= 1]: negative for
    a negative [x] and an odd [k] ([root (of_int (-8)) 3] is -2).  Each
    approximation at precision [n] is the nearest integer to
    [|r|^(1/k) 4^n], [r] an approximation of [x] a few digits more precise
    than the result needs relatively, computed by one integer [k]-th root
    of about [k] times the result's bits (as MPFR's roots are); an [x]
    within [4^-(kn)] or so of zero gives 0 without a search of its digits.
    @raise Invalid_argument ["Creal.root"] at the call for [k < 1], and
    when approximated for an even [k] and an [x] found negative.
    @raise Out_of_memory when approximated, for a [k] so large that the
    integer root's argument exceeds [2^32] bits. *)

val cbrt : t -> t
(** [cbrt x] is [root x 3], the real cube root. *)

(** {1 Circular functions}

    {!sin}, {!cos} and {!tan} approximate their argument divided by [pi]
    at precision 0 when they are called, to reduce it; errors of the
    argument can surface then. *)

val sin : t -> t
(** [sin x].  At a negative precision its approximation is 0. *)

val cos : t -> t
(** [cos x], as [sin (pi/2 - x)]. *)

val tan : t -> t
(** [tan x], as [sin x / cos x].  Approximating it does not terminate at an
    odd multiple of [pi/2]. *)

val arcsin : t -> t
(** [arcsin x], for [|x| <= 1], from {!arctan}.  It approximates [x] at
    precision 1 when called, and the argument of the {!arctan} it builds.
    @raise Invalid_argument ["Creal.sqrt"] for [|x| > 1], usually already
    when called (as for [arcsin 2]), otherwise when approximated. *)

val arccos : t -> t
(** [arccos x], for [|x| <= 1], like {!arcsin}.
    @raise Invalid_argument ["Creal.sqrt"] for [|x| > 1], as {!arcsin}. *)

val arctan : t -> t
(** [arctan x].  It approximates [x] at precision 1 when called, to choose
    between the series on [x] (for [|x| < 3/4]), on [1/x] (for
    [|x| > 5/4]), and a double-angle form in between, so that no series
    runs on an argument near [±1] and the time grows with the precision
    only. *)

val arctan_reciprocal : int -> t
(** [arctan_reciprocal k] is [arctan (1/k)] by its series, fast for large
    [|k|] (it builds {!pi} from [k] = 18, 57 and 239), for every [k] down
    to [min_int].  [k] = 1 and [-1] go through {!arctan}.
    @raise Division_by_zero at the call, for [k = 0]. *)

(** {1 Hyperbolic functions} *)

val sinh : t -> t
(** [sinh x = (e^x - e^-x) / 2], from one exponential (of [x], or of [-x]
    where [x]'s approximation at precision 0 is negative) and its
    inverse. *)

val cosh : t -> t
(** [cosh x = (e^x + e^-x) / 2], as {!sinh}. *)

val tanh : t -> t
(** [tanh x = 1 - 2 / (e^2x + 1)].  At a precision [n >= 0] where
    [|x| > 0.6932 n] (from [x]'s approximation at precision 2) it answers
    [4^n - 1] or its negative, within one unit, without any exponential:
    [tanh] of [10^8] prints its digits at once.  At a negative precision its
    approximation is 0. *)

val arcsinh : t -> t
(** [arcsinh x = ln (x + sqrt (x^2 + 1))]; calls {!ln} (see there). *)

val arccosh : t -> t
(** [arccosh x = ln (x + sqrt (x^2 - 1))], for [x >= 1]; calls {!ln},
    which computes the most significant digit of its argument at once.
    @raise Invalid_argument ["Creal.sqrt"] for [|x| < 1], possibly already
    when called.
    @raise Invalid_argument ["Creal.ln"] when approximated, for [x <= -1]. *)

val arctanh : t -> t
(** [arctanh x = ln ((1 + x) / (1 - x)) / 2], for [|x| < 1]; calls {!ln}
    (see there); does not terminate for [x = 1].
    @raise Invalid_argument ["Creal.ln"] when approximated, for [|x| > 1]. *)

(** {1 Constants}

    Built once when the module starts; their caches fill as programs
    approximate them and are shared by every user. *)

val zero : t
(** 0. *)

val one : t
(** 1; {!pow_int} returns it for the exponent 0. *)

val two : t
(** 2. *)

val pi : t
(** [pi = 48 arctan(1/18) + 32 arctan(1/57) - 20 arctan(1/239)], by these
    series below precision 64; from 64 on, MPFR's pi (its arithmetic-
    geometric mean, twice as fast at a million digits) correctly rounded
    to [2n + 16] bits, and the nearest integer to it times [4^n]: within
    one unit, though not always the integer the series give. *)

val half_pi : t
(** [pi / 2]. *)

val e : t
(** The base of natural logarithms.  Its series is kept across requests:
    a more precise request continues where the last one stopped. *)

(** {1 Comparison} *)

val compare : t -> t -> int
(** [compare x y] is -1 when [x < y] and 1 when [x > y], found by raising
    the precision from 0 until the unit intervals around the two
    approximations separate.  It never returns 0: it does not terminate
    when [x] and [y] are equal.  See {!compare_within}. *)

val compare_within : int -> t -> t -> int
(** [compare_within k x y] is like {!compare} but gives up after precision
    [k + 3] (precision 0 when [k + 2 < 0]), returning 0 when the
    approximations still overlap there, that is when [|x - y|] is about
    [4^-k] or less.
    @raise Out_of_memory for [k > 2^32 - 3], whose last precision could not
    be approximated. *)

(** {1 Conversions} *)

val of_int : int -> t
(** The real of a host integer. *)

val of_z : Numbra.Z.t -> t
(** The real of an integer; it starts with its approximation at precision
    0, so requests at precision 0 or below cost a shift. *)

val of_q : Numbra.Q.t -> t
(** The real of a rational. *)

val of_float : float -> t
(** The real of a float's exact value.
    @raise Invalid_argument ["Numbra.Q.from_float: not a finite float"] at
    the call, for NaN or an infinity. *)

val of_string : string -> int -> t
(** [of_string s b] reads [s] in base [b] (as {!Numbra.Z.from_string_base}
    does: 2 to 62, or 0 for a prefix), with an optional point: ["-2.5"] in
    base 10 is [-25/10], [".5"] is [5/10], ["5."] is 5, ["a.8"] in base 16
    is [168/16].  A sign goes before the integer part.  Blanks (space, tab,
    newline, carriage return, vertical tab, form feed) are skipped wherever
    they stand, as the integer reader skips them: ["1.5 "] and ["1. 5"]
    are [15/10].
    @raise Invalid_argument ["Creal.of_string"] for unreadable text, an
    unusable base, or digits after the point in base 0 (whose denominator
    would be [0^f] = 0). *)

val to_float : t -> int -> float
(** [to_float x n] is [approx x n / 4^n], rounded toward zero to a
    float.
    @raise Out_of_memory as {!to_q}. *)

val to_q : t -> int -> Numbra.Q.t
(** [to_q x n] is the rational [approx x n / 4^n].
    @raise Out_of_memory for [n > 2^32], or for [n < -2^32] unless the
    approximation is 0. *)

val to_string : t -> int -> string
(** [to_string x d] is [x] in decimal with [d] digits after the point,
    truncated (never rounded): ["3.141"] for [pi] and 3, ["3."] for [pi]
    and 0.  The digits are those of [x] itself: [x] is approximated with two
    guard digits and 8 more base-4 digits, and, when the approximation
    leaves the last digit undecided (fewer than one real in a million), once
    more with the [k + 64] more digits below.

    A real exactly on a digit boundary ([256], [1/8] at 3 digits, the
    square of [sqrt 2]) cannot be told by any approximation from reals just
    below it: after [k + 64] more base-4 digits ([k] those of the first
    approximation, about [1.66 (d + 2)]) it is printed as the decimal it
    lies on, ["256.000"], ["2.000"].  So is a real below a [d]-digit
    decimal by less than [10^-(2d+42)], which prints one unit high in its
    last digit; every other real prints its true digits.

    The sign is that of the last approximation: ["-"] only for a negative
    [x], which can read ["-0.00"] when tiny.
    @raise Invalid_argument ["Creal.to_string"] for [d < 0], before any
    approximation.
    @raise Out_of_memory for a [d] whose approximations could not be stored
    (beyond about [2^31]). *)

val to_grouped_string : t -> int -> string
(** [to_grouped_string x d] is {!to_string} with the fraction in blocks of
    five digits, separated by spaces, thirteen blocks to a line; a newline
    follows the point when the integer part and the fraction together have
    more than 75 digits.
    @raise Invalid_argument ["Creal.to_string"] for [d < 0].
    @raise Out_of_memory as {!to_string}. *)

(** {1 Floats}

    Precisions here are FR's: bits of the significand. *)

val of_fr : Numbra.FR.t -> t
(** The real of a rounded float's exact value (both zeros give 0).
    @raise Invalid_argument
    ["Creal.of_fr: not a finite number (NaN or an infinity)"]. *)

val to_fr : ?rnd:Numbra.FR.rounding_mode -> int -> t -> Numbra.FR.t
(** [to_fr ~rnd prec x] is [x] correctly rounded to a float of [prec] bits
    in the mode [rnd] ([Round_nearest], ties to even, by default), as
    MPFR rounds an exact value.  The precision of the approximations
    rises until both ends of an approximation's unit interval round to the
    same float, which is then the rounding of [x]: about [prec / 2 + 7]
    base-4 digits for a real near 1, more for a real near a point where
    the rounding changes (a float of [prec] bits for [Round_zero],
    [Round_up] and [Round_down], a midpoint between two for
    [Round_nearest]), about as many more as the bits of its distance to
    that point.

    A real made by {!of_q}, {!of_z}, {!of_int}, {!of_float} or {!of_fr}
    is rounded from its exact value at once, whatever it is.  Any other
    real that is {e equal} to such a point, or to zero, cannot be told by
    any approximation from reals beside it: the call does not terminate
    in practice (it raises [Out_of_memory] only past precision [2^32]).
    So [to_fr ~rnd:Round_down 53 (sqrt (of_int 4))] and
    [to_fr 2 (add one (of_q (Numbra.Q.from_si 1 4)))] (1.25, a tie at 2
    bits) do not return, while [to_fr ~rnd:Round_down 53 (of_int 2)] and
    [to_fr 2 (of_q (Numbra.Q.from_si 5 4))] answer 2 and 1.
    @raise Invalid_argument
    ["Creal.to_fr: precision 0 outside 1 to 4294967295"] (with MPFR's
    range) for a precision MPFR does not take, before any
    approximation. *)

val to_float_nearest : t -> float
(** The double nearest to [x], ties to even (as {!Numbra.Q.to_float_nearest}
    rounds a rational), with subnormals, and infinities beyond the
    largest double.  Found as {!to_fr} finds its float, with the same
    proviso: a real equal to zero or to a midpoint between two doubles, and
    not made from a rational, makes the call not terminate in practice. *)

(** {1 Printers} *)

val pp_digits : int -> Format.formatter -> t -> unit
(** [pp_digits d] writes {!to_string}[ x d]: [d] decimals, truncated.
    @raise Invalid_argument ["Creal.to_string"] for [d < 0]. *)

val pp : Format.formatter -> t -> unit
(** [pp_digits 20], for [Format]'s [%a] and [[@@deriving show]]. *)

(** {1 Operators} *)

val ( +! ) : t -> t -> t
(** {!add}. *)

val ( -! ) : t -> t -> t
(** {!sub}. *)

val ( *! ) : t -> t -> t
(** {!mul}. *)

val ( /! ) : t -> t -> t
(** {!div}. *)
