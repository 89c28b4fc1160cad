(** The processor's rounding mode of floats ([fesetround]). *)

type t = To_nearest | Downward | Upward | Toward_zero

val all : t list
(** The four modes, to nearest first. *)

val name : t -> string
(** As ["downward"]. *)

val under : t -> (unit -> 'a) -> 'a option
(** [under mode f]: [Some (f ())] computed in [mode], or [None] when the
    processor lacks it; the mode is to nearest again afterwards. *)
