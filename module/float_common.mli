(* What the two float modules, [F] and [FR], share and document once: each
   includes these signatures, with its own [t], where the items stand in its
   documentation.  Both make their results at their current precision. *)

(** Conversions from the exact kinds. *)
module type Conversions = sig
  type t

  val from_z : Z.t -> t
  (** The integer, at the current precision. *)

  val from_q : Q.t -> t
  (** The rational, at the current precision. *)

  val from_si : int -> t
  (** The host integer, at the current precision. *)
end

(** The ring operations. *)
module type Arithmetic = sig
  type t

  val add : t -> t -> t
  (** [a + b]. *)

  val sub : t -> t -> t
  (** [a - b]. *)

  val mul : t -> t -> t
  (** [a * b]. *)
end
