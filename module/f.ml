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
external prec_range : unit -> int * int = "_calx_f_prec_range"

let prec_bounds = prec_range ()
let least_prec, greatest_prec = prec_bounds

(* The cell's precision, for the operation [name]: inlined, its range
   checked in two comparisons. *)
let[@inline] prec name =
  let p = !default_prec in
  if p >= least_prec && p <= greatest_prec then p
  else Exceptions.default_prec "Numbra.F.default_prec" prec_bounds name p
(* The same for a division: a zero divisor is refused first (by the
   primitive), whatever the cell holds. *)
let divisor_prec name zero_divisor = if zero_divisor then !default_prec else prec name

let from_z z = Prim.from_z (prec "Numbra.F.from_z") z
let from_q q = Prim.from_q (prec "Numbra.F.from_q") q
let from_si n = Prim.from_si (prec "Numbra.F.from_si") n

(* Refusals under the name called. *)
let renamed = Exceptions.renamed

let from_int n = Prim.from_si (prec "Numbra.F.from_int") n
let from_float x = Prim.from_float (prec "Numbra.F.from_float") x

(* Texts are read at the precision the cell holds now, at start-up. *)
let from_string_base =
  let start_up_prec = !default_prec in
  fun base text -> Prim.from_string start_up_prec base text

let from_string text = from_string_base 10 text
let zero = from_si 0
let add a b = Prim.add (prec "Numbra.F.add") a b
let sub a b = Prim.sub (prec "Numbra.F.sub") a b
let mul a b = Prim.mul (prec "Numbra.F.mul") a b
let div a b = Prim.div (divisor_prec "Numbra.F.div" (sgn b = 0)) a b
let reldiff a b = Prim.reldiff (prec "Numbra.F.reldiff") a b
let add_ui a n = Prim.add_ui (prec "Numbra.F.add_ui") a n
let sub_ui a n = Prim.sub_ui (prec "Numbra.F.sub_ui") a n
let mul_ui a n = Prim.mul_ui (prec "Numbra.F.mul_ui") a n
let div_ui a n = Prim.div_ui (divisor_prec "Numbra.F.div_ui" (n = 0)) a n
let neg a = Prim.neg (prec "Numbra.F.neg") a
let abs a = Prim.abs (prec "Numbra.F.abs") a

(* The reciprocal, through the division primitive; 1 is exact at any
   precision. *)
let one = Prim.from_si 64 1
let inv a = renamed "Numbra.F.div" "Numbra.F.inv" (Prim.div (divisor_prec "Numbra.F.inv" (sgn a = 0)) one) a
let floor a = Prim.floor (prec "Numbra.F.floor") a
let ceil a = Prim.ceil (prec "Numbra.F.ceil") a
let trunc a = Prim.trunc (prec "Numbra.F.trunc") a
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
let ui_sub n a = Prim.ui_sub (prec "Numbra.F.ui_sub") n a
let ui_div n a = Prim.ui_div (divisor_prec "Numbra.F.ui_div" (sgn a = 0)) n a

(* Every digit the precision promises, for [Format] and [[@@deriving show]]. *)
let pp fmt x = Format.pp_print_string fmt (to_string_base_digits 10 0 x)
