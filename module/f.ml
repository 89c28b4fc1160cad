(* GMP floats: the module [F], with its own default precision.  Starting it
   registers the float kind. *)

let () = Exceptions.register ()

external initialize : unit -> unit = "_calx_f_initialize"

let () = initialize ()

(* The primitives that make a float, each taking the result's precision in
   bits first. *)
module Prim = struct
  type t

  external from_z : int -> Z.t -> t = "_calx_f_from_z"
  external from_q : int -> Q.t -> t = "_calx_f_from_q"
  external from_si : int -> int -> t = "_calx_f_from_si"
  external from_float : int -> float -> t = "_calx_f_from_float"
  external from_string : int -> int -> string -> t = "_calx_f_from_string"
  external add : int -> t -> t -> t = "_calx_f_add"
  external sub : int -> t -> t -> t = "_calx_f_sub"
  external mul : int -> t -> t -> t = "_calx_f_mul"
  external div : int -> t -> t -> t = "_calx_f_div"
  external reldiff : int -> t -> t -> t = "_calx_f_reldiff"
  external add_ui : int -> t -> int -> t = "_calx_f_add_ui"
  external sub_ui : int -> t -> int -> t = "_calx_f_sub_ui"
  external mul_ui : int -> t -> int -> t = "_calx_f_mul_ui"
  external div_ui : int -> t -> int -> t = "_calx_f_div_ui"
  external ui_sub : int -> int -> t -> t = "_calx_f_ui_sub"
  external ui_div : int -> int -> t -> t = "_calx_f_ui_div"
  external neg : int -> t -> t = "_calx_f_neg"
  external abs : int -> t -> t = "_calx_f_abs"
  external floor : int -> t -> t = "_calx_f_floor"
  external ceil : int -> t -> t = "_calx_f_ceil"
  external trunc : int -> t -> t = "_calx_f_trunc"
  external urandomb : int -> Random.randstate_t -> int -> t = "_calx_f_urandomb"

  external to_string_exp_base_digits : int -> int -> t -> string * int
    = "_calx_f_to_string_exp_base_digits"
end

type t = Prim.t

external create : int -> t = "_calx_f_create"
external to_float : t -> float = "_calx_f_to_float"
(* A comparison's answer, or Stack_overflow for the one that the noalloc
   comparisons give when the stack guard stops them (max_int, which no
   comparison answers).  Defined in each module that needs it, so that it
   is inlined into the comparisons. *)
let[@inline] compared c = if c = max_int then raise Stack_overflow else c

external cmp_answer : t -> t -> int = "_calx_f_cmp" [@@noalloc]

let[@inline] cmp a b = compared (cmp_answer a b)
external sgn : t -> int = "_calx_f_sgn" [@@noalloc]
external eq : t -> t -> int -> bool = "_calx_f_eq" [@@noalloc]
external random2 : int -> int -> int -> t = "_calx_f_random2"

external cmp_si_answer : t -> int -> int = "_calx_f_cmp_si" [@@noalloc]

let[@inline] cmp_si a n = compared (cmp_si_answer a n)

let default_prec = ref 120

(* Every operation below that makes a float reads the cell at each call. *)
let prec () = !default_prec
let from_z z = Prim.from_z (prec ()) z
let from_q q = Prim.from_q (prec ()) q
let from_si n = Prim.from_si (prec ()) n

(* Refusals under the name called. *)
let renamed = Exceptions.renamed

let from_int n = renamed "Numbra.F.from_si" "Numbra.F.from_int" from_si n
let from_float x = Prim.from_float (prec ()) x

(* Texts are read at the precision the cell holds now, at start-up. *)
let from_string_base =
  let start_up_prec = !default_prec in
  fun base text -> Prim.from_string start_up_prec base text

let from_string text = from_string_base 10 text
let zero = from_si 0
let add a b = Prim.add (prec ()) a b
let sub a b = Prim.sub (prec ()) a b
let mul a b = Prim.mul (prec ()) a b
let div a b = Prim.div (prec ()) a b
let reldiff a b = Prim.reldiff (prec ()) a b
let add_ui a n = Prim.add_ui (prec ()) a n
let sub_ui a n = Prim.sub_ui (prec ()) a n
let mul_ui a n = Prim.mul_ui (prec ()) a n
let div_ui a n = Prim.div_ui (prec ()) a n
let neg a = Prim.neg (prec ()) a
let abs a = Prim.abs (prec ()) a

(* The reciprocal, through the division primitive; 1 is exact at any
   precision. *)
let one = Prim.from_si 64 1
let inv a = renamed "Numbra.F.div" "Numbra.F.inv" (Prim.div (prec ()) one) a
let floor a = Prim.floor (prec ()) a
let ceil a = Prim.ceil (prec ()) a
let trunc a = Prim.trunc (prec ()) a
let urandomb state nbits = Prim.urandomb nbits state nbits
let equal a b = eq a b 90

(* One digit before the point and an explicit exponent: "-2.2947E3".  The
   exponent is decimal; its marker is "@" where "E" could be a digit. *)
let to_string_base_digits base digits x =
  let mantissa, exponent = Prim.to_string_exp_base_digits base digits (abs x) in
  if sgn x = 0 then "0"
  else
    let marker = if base > 10 || base < -10 then "@" else "E" in
    let body =
      let n = String.length mantissa in
      if n > 1 then String.sub mantissa 0 1 ^ "." ^ String.sub mantissa 1 (n - 1) else mantissa
    in
    (if sgn x < 0 then "-" else "") ^ body ^ marker ^ string_of_int (exponent - 1)

let to_string x = to_string_base_digits 10 10 x

(* Further operations at the current precision. *)
let ui_sub n a = Prim.ui_sub (prec ()) n a
let ui_div n a = Prim.ui_div (prec ()) n a
