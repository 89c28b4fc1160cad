(** In-place integer operations.

    Each operation writes its result into its first argument, the
    destination, an existing integer whose digit storage is reused or grown;
    the destination may also be an operand.  Operations return [()].  An
    operation that raises leaves its destination unchanged.  Changing an
    integer in place changes it for every holder of it, {!Z.one} included.

    {[
open Numbra

let () =
  (* 1 + 2 + ... + 1000, summed into one integer. *)
  let sum = Z2.create () and k = Z2.create () in
  for i = 1 to 1000 do
    Z2.from_int k i;
    Z2.add sum sum k
  done;
  Printf.printf "sum = %a\n" Z.output sum
    ]}
    prints
    {v
sum = 500500
    v} *)

type t = Z.t
(** The integer type, the same as {!Z.t}. *)

external from_int : t -> int -> unit = "_calx_z2_from_int" [@@noalloc]
(** [from_int dest n] sets [dest] to [n]. *)

external from_string_base : t -> int -> string -> unit = "_calx_z2_from_string_base"
(** [from_string_base dest base s] sets [dest] to the integer written in [s]
    in [base]: 2 to 62, or 0 to read the base from a prefix ([0x] or [0X]
    hexadecimal, [0b] or [0B] binary, [0] octal, else decimal).  A leading
    [-] makes it negative; blanks are ignored, as GMP reads.
    @raise Invalid_argument as {!Z.from_string_base} does, with
    [Numbra.Z2.from_string_base] as the name, when [s] is not an integer
    in [base] (as ["Numbra.Z2.from_string_base: invalid digit 'x' at
    position 2 in \"12x3\""]) or [base] is unusable; [dest] is then
    unchanged. *)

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
(** [mul dest a b] sets [dest] to [a * b]; a large product runs without the
    runtime lock, as {!Z.mul}'s does. *)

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

val pp : Format.formatter -> t -> unit
(** {!Z.pp}: the decimal digits, for [Format]'s [%a] and
    [[@@deriving show]]. *)
