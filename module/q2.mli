(** In-place rational operations.

    Each operation writes its result into its first argument, the
    destination, an existing rational whose digit storage is reused or grown;
    the destination may also be an operand.  Operations return [()].  An
    operation that raises leaves its destination unchanged.  Changing a
    rational in place changes it for every holder of it, {!Q.zero},
    {!Q.one} and {!Q.minus_one} included.

    {[
open Numbra

let () =
  (* 1 + 1/2 + ... + 1/20, summed into one rational. *)
  let h = Q.create () in
  for k = 1 to 20 do
    Q2.add h h (Q.from_si 1 k)
  done;
  Printf.printf "H(20) = %a\n" Q.output h
    ]}
    prints
    {v
H(20) = 55835135/15519504
    v} *)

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

val pp : Format.formatter -> t -> unit
(** {!Q.pp}: [n/d], or [n] when the denominator is 1, for [Format]'s [%a]
    and [[@@deriving show]]. *)
