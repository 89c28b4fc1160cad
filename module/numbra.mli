(** Exact integers, exact rationals and arbitrary-precision floats, on GMP and
    MPFR.

    Numbers live in the OCaml heap as custom blocks that hold the GMP or MPFR
    structure in place; the collector releases their digits.  An integer of
    up to 253 limbs holds its digits inside its block, and so does a rational
    whose numerator and denominator take up to 251 limbs together, so that
    small integers and rationals cost no [malloc].  Integers,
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
    place), and every comparison, test or symbol that needs scratch space
    (rational comparisons, perfect-power and primality tests, Jacobi and
    Kronecker symbols), raises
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

    On OCaml 5, numbers may be shared between domains, and on every release
    between threads, as follows.
    - {b Reading is safe from any number of domains at once.}  Every
      operation that does not change a number in place (fresh arithmetic,
      comparison, hashing, text forms, marshalling) only reads its operands
      and writes nothing into them, so any number of domains and threads
      may compute from the same numbers at the same time.
    - {b A number handed to another domain may be changed there in place.}
      Once a number has passed to another domain or thread through a means
      that orders the two (an [Atomic], a [Mutex]-protected queue, the
      result of [Domain.join], the closure given to [Domain.spawn]), and the
      first owner no longer uses it, its new owner may change it with
      {!Z2} and {!Q2} (growing or shrinking it, past the digits an integer
      or a rational block holds or not), pass it on again, and so on.  An
      integer or a rational made by one domain and grown out of its block by
      another while it is still young costs one minor collection the first
      time (a [Gc.minor] pause, for every domain).
    - {b Changing a number in place while another domain reads or changes
      it is not safe}: it is a data race, which can give wrong values,
      corrupt the number, or crash.  Synchronise such uses, or give each
      domain its own copy ({!Z2.copy}).  Floats ({!F}, {!FR}) have no
      in-place operations.

    Shared by all domains, and not synchronised:
    - the precision cells {!F.default_prec} and {!FR.default_prec}: set them
      before other domains start, or give precisions explicitly
      ({!FR.Explicit});
    - {!Random.default_state}, and any random state, which every draw
      changes: a state must not be drawn from by two domains at once; give
      each domain one of its own ({!Random.randinit}).

    The primitives keep no state of their own without synchronisation (their
    scratch space is per thread), GMP is reentrant, and MPFR keeps its flags
    and caches per thread; a thread's scratch space and MPFR caches (of
    constants such as pi, at the precisions used) are freed when its domain
    or thread ends.  Primitives run to completion without releasing the
    runtime, so the threads of one domain take turns between operations,
    with one exception: a large product ({!Z.mul}, {!Z2.mul} of integers of
    at least 1000 limbs each and 12 000 together, a millisecond of work or
    more) releases it while GMP computes, so that the other domains (whose
    collections wait for every domain) and the other threads of its domain
    go on.  Its operands and its destination must then not be changed in
    place by another thread either, until it returns. *)

(** {1 Random generator states} *)

module Random = Random

(** {1 Integers} *)

module Z = Z
module Z2 = Z2

(** {1 Rationals} *)

module Q = Q
module Q2 = Q2

(** {1 GMP floats} *)

module F = F

(** {1 Correctly rounded floats} *)

module FR = FR

(** {1 The library} *)

exception Unimplemented of string
(** The exception of an operation that a build does not provide.  This
    library provides every operation, and raises it nowhere. *)

val is_mpfr_available : unit -> bool
(** [true]: the correctly rounded floats of {!FR} are always there, MPFR
    being a dependency of the library. *)

val get_runtime_version : unit -> string
(** The version text of the GMP library loaded at run time, as ["6.2.1"]. *)

val get_compile_version : unit -> int * int * int
(** Major, minor and patch level of the GMP interface the primitives were
    compiled against. *)

val version : string
(** This library's version, as ["0.1.0"]. *)

val gmp_version : string
(** The version text of the GMP library loaded at run time, as ["6.2.1"]
    (what {!get_runtime_version} answers). *)

val mpfr_version : string
(** The version text of the MPFR library loaded at run time, as
    ["4.2.0"]. *)
