(* Random generator states: the module [Numbra.Random]. *)

(** Random generator states.

    A state is made here ({!randinit}, or the shared {!default_state}),
    seeded here ({!seed}, {!seed_bytes}, {!self_init}, or {!Numbra.Z.randseed} from
    an integer of any size), and drawn from by the functions of the kinds
    it makes numbers of:
    - integers: {!Numbra.Z.urandomb} (uniform below 2{^n}), {!Numbra.Z.urandomm} (uniform
      below a bound) and {!Numbra.Z.rrandomb} (long runs of zeros and ones);
    - GMP floats: {!Numbra.F.urandomb} (uniform in \[0, 1)) and {!Numbra.F.random2}
      (long runs of zeros and ones);
    - rounded floats: {!Numbra.FR.urandomb} (uniform in \[0, 1)).

    {[
open Numbra

let () =
  let state = Random.randinit (Random.Linear_congruential 128) in
  Random.seed state 42;
  print_endline (Z.to_string (Z.urandomm state (Z.from_int 1_000_000)));
  print_endline (Z.to_string (Z.urandomb state 64));
  print_endline (FR.to_string (FR.urandomb 20 state))
    ]}
    prints the same three numbers on every run:
    {v
214539
8190723622902039063
7.650775909E-1
    v} *)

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
    whatever they drew before.  {!Numbra.Z.randseed} seeds from an integer of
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
    @raise Failure
    ["Numbra.Random.self_init: /dev/urandom cannot be read"] when the system offers no randomness. *)

val pp : Format.formatter -> randstate_t -> unit
(** Writes [<Numbra.Random.randstate_t>] (a state shows no numbers), so that
    [[@@deriving show]] takes records that hold a state. *)
