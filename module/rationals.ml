(* Rationals: the rational module [Q] and its in-place operations [Q2]. *)

let () = Exceptions.register ()

external initialize : unit -> unit = "_calx_q_initialize"

let () = initialize ()

module Z = Integers.Z

module Q = struct
  type t

  external create : unit -> t = "_calx_q_create"
  external from_z : Z.t -> t = "_calx_q_from_z"
  external from_si : int -> int -> t = "_calx_q_from_si"
  external from_float : float -> t = "_calx_q_from_float"
  external to_float : t -> float = "_calx_q_to_float"
  external add : t -> t -> t = "_calx_q_add"
  external sub : t -> t -> t = "_calx_q_sub"
  external mul : t -> t -> t = "_calx_q_mul"
  external div : t -> t -> t = "_calx_q_div"
  external neg : t -> t = "_calx_q_neg"
  external inv : t -> t = "_calx_q_inv"
  external abs : t -> t = "_calx_q_abs"
  external get_num : t -> Z.t = "_calx_q_get_num"
  external get_den : t -> Z.t = "_calx_q_get_den"
  external cmp : t -> t -> int = "_calx_q_cmp" [@@noalloc]
  external cmp_ui : t -> int -> int -> int = "_calx_q_cmp_ui"
  external sgn : t -> int = "_calx_q_sgn" [@@noalloc]

  (* Second names of some primitives. *)
  external of_ints : int -> int -> t = "_calx_q_from_si"
  external to_float_trunc : t -> float = "_calx_q_to_float"
  external compare : t -> t -> int = "_calx_q_cmp" [@@noalloc]
  external ( +/ ) : t -> t -> t = "_calx_q_add"
  external ( -/ ) : t -> t -> t = "_calx_q_sub"
  external ( */ ) : t -> t -> t = "_calx_q_mul"
  external ( // ) : t -> t -> t = "_calx_q_div"

  let from_int n = from_si n 1
  let zero = create ()
  let is_zero q = sgn q = 0
  let one = from_int 1
  let minus_one = from_int (-1)

  let from_zs n d =
    let d = from_z d in
    let n = from_z n in
    div n d

  let equal a b = cmp a b = 0
  let output ch q = Printf.fprintf ch "%a/%a" Z.output (get_num q) Z.output (get_den q)

  (* The denominator is compared with the host integer 1, not with [Z.one],
     which an in-place operation may have changed. *)
  let to_string q =
    let num = get_num q and den = get_den q in
    if Z.equal_int den 1 then Z.to_string num else Printf.sprintf "%a/%a" Z.sprintf num Z.sprintf den

  let sprintf () q = to_string q
  let print fmt q = Format.pp_print_string fmt (to_string q)

  module Operators = struct
    let ( </ ) a b = cmp a b < 0
    let ( <=/ ) a b = cmp a b <= 0
    let ( =/ ) a b = cmp a b = 0
    let ( >=/ ) a b = cmp a b >= 0
    let ( >/ ) a b = cmp a b > 0
    let ( <>/ ) a b = cmp a b <> 0
  end
end

module Q2 = struct
  type t = Q.t

  external add : t -> t -> t -> unit = "_calx_q2_add"
  external sub : t -> t -> t -> unit = "_calx_q2_sub"
  external mul : t -> t -> t -> unit = "_calx_q2_mul"
  external div : t -> t -> t -> unit = "_calx_q2_div"
end
