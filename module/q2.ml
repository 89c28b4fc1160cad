(* In-place rational operations: the module [Q2]. *)

type t = Q.t

external add : t -> t -> t -> unit = "_calx_q2_add"
external sub : t -> t -> t -> unit = "_calx_q2_sub"
external mul : t -> t -> t -> unit = "_calx_q2_mul"
external div : t -> t -> t -> unit = "_calx_q2_div"

let pp = Q.print
