(** Exact integers, exact rationals and arbitrary-precision floats, on GMP and
    MPFR.

    Numbers live in the OCaml heap as custom blocks that hold the GMP or MPFR
    structure in place; the collector releases their digits.  Integers,
    rationals and both kinds of floats compare with the polymorphic
    comparison, and marshal and read back under their own identifiers;
    integers and rationals also hash by value.

    {2 Reading of host integers}

    An [int] argument that GMP or MPFR takes as an unsigned machine word (the
    operand of every [_ui] function, bit counts, bit indexes, exponents,
    shifts, precisions) is read as the unsigned word with the same bits: a
    negative [n] stands for [2{^64} + n] on a 64-bit host, so [-1] is the
    largest word.  An [int] result is the machine word narrowed to the host
    integer's 63 bits: out-of-range values wrap, and GMP's all-ones answer
    (no such bit, an infinite count) reads as [-1].

    {2 Errors}

    No input aborts the process.  A zero divisor or modulus raises the
    predefined [Division_by_zero]; other inputs outside an operation's domain
    raise [Invalid_argument] with the operation's name (as
    ["Numbra.Z.sqrt"]); a result too large to store raises [Out_of_memory]
    before any work is done. *)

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
      shared by every user of the module. *)
end

(** {1 Integers} *)

module Z2 : sig type t end
module Z : sig type t = Z2.t end
(* @@INTEGERS@@ *)

(* @@RATIONALS@@ *)

(* @@FLOATS@@ *)

(* @@ROUNDED@@ *)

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
