(* Integers: the in-place operations [Z2] and the integer module [Z]. *)

let () = Exceptions.register ()

external initialize : unit -> unit = "_calx_z_initialize"

let () = initialize ()

module Z2 = struct
  type t

  external from_int : t -> int -> unit = "_calx_z2_from_int" [@@noalloc]
  external from_string_base : t -> int -> string -> unit = "_calx_z2_from_string_base"
  external from_float : t -> float -> unit = "_calx_z2_from_float"
  external create : unit -> t = "_calx_z_create"
  external copy : t -> t = "_calx_z_copy"
  external add : t -> t -> t -> unit = "_calx_z2_add"
  external sub : t -> t -> t -> unit = "_calx_z2_sub"
  external mul : t -> t -> t -> unit = "_calx_z2_mul"
  external tdiv_q : t -> t -> t -> unit = "_calx_z2_tdiv_q"
  external tdiv_r : t -> t -> t -> unit = "_calx_z2_tdiv_r"
  external cdiv_q : t -> t -> t -> unit = "_calx_z2_cdiv_q"
  external cdiv_r : t -> t -> t -> unit = "_calx_z2_cdiv_r"
  external fdiv_q : t -> t -> t -> unit = "_calx_z2_fdiv_q"
  external fdiv_r : t -> t -> t -> unit = "_calx_z2_fdiv_r"
  external divexact : t -> t -> t -> unit = "_calx_z2_divexact"
  external neg : t -> t -> unit = "_calx_z2_neg"
  external abs : t -> t -> unit = "_calx_z2_abs"

  (* The further in-place forms of the primitive layer. *)
  external add_ui : t -> t -> int -> unit = "_calx_z2_add_ui"
  external sub_ui : t -> t -> int -> unit = "_calx_z2_sub_ui"
  external mul_ui : t -> t -> int -> unit = "_calx_z2_mul_ui"
  external pow_ui : t -> t -> int -> unit = "_calx_z2_pow_ui"
  external ui_pow_ui : t -> int -> int -> unit = "_calx_z2_ui_pow_ui"
  external powm : t -> t -> t -> t -> unit = "_calx_z2_powm"
  external powm_ui : t -> t -> int -> t -> unit = "_calx_z2_powm_ui"
  external sqrt : t -> t -> unit = "_calx_z2_sqrt"
  external root : t -> t -> int -> unit = "_calx_z2_root"
  external tdiv_q_ui : t -> t -> int -> unit = "_calx_z2_tdiv_q_ui"
  external tdiv_r_ui : t -> t -> int -> unit = "_calx_z2_tdiv_r_ui"
  external cdiv_q_ui : t -> t -> int -> unit = "_calx_z2_cdiv_q_ui"
  external cdiv_r_ui : t -> t -> int -> unit = "_calx_z2_cdiv_r_ui"
  external fdiv_q_ui : t -> t -> int -> unit = "_calx_z2_fdiv_q_ui"
  external fdiv_r_ui : t -> t -> int -> unit = "_calx_z2_fdiv_r_ui"
  external ( mod ) : t -> t -> t -> unit = "_calx_z2_mod"
  external mod_ui : t -> t -> int -> unit = "_calx_z2_mod_ui"
  external mul_2exp : t -> t -> int -> unit = "_calx_z2_mul_2exp"
  external tdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_tdiv_q_2exp"
  external tdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_tdiv_r_2exp"
  external fdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_fdiv_q_2exp"
  external fdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_fdiv_r_2exp"
  external cdiv_q_2exp : t -> t -> int -> unit = "_calx_z2_cdiv_q_2exp"
  external cdiv_r_2exp : t -> t -> int -> unit = "_calx_z2_cdiv_r_2exp"
  external nextprime : t -> t -> unit = "_calx_z2_nextprime"
  external gcd : t -> t -> t -> unit = "_calx_z2_gcd"
  external gcd_ui : t -> t -> int -> unit = "_calx_z2_gcd_ui"
  external lcm : t -> t -> t -> unit = "_calx_z2_lcm"
  external bin_ui : t -> t -> int -> unit = "_calx_z2_bin_ui"
  external logand : t -> t -> t -> unit = "_calx_z2_and"
  external logior : t -> t -> t -> unit = "_calx_z2_ior"
  external logxor : t -> t -> t -> unit = "_calx_z2_xor"
  external lognot : t -> t -> unit = "_calx_z2_com"
end

module Z = struct
  type t = Z2.t

  external from_int : int -> t = "_calx_z_from_int"
  external from_string_base : int -> string -> t = "_calx_z_from_string_base"
  external from_float : float -> t = "_calx_z_from_float"
  external to_string_base : int -> t -> string = "_calx_z_to_string_base"
  external to_int : t -> int = "_calx_z_to_int" [@@noalloc]
  external to_float : t -> float = "_calx_z_to_float"
  external add : t -> t -> t = "_calx_z_add"
  external sub : t -> t -> t = "_calx_z_sub"
  external mul : t -> t -> t = "_calx_z_mul"
  external add_ui : t -> int -> t = "_calx_z_add_ui"
  external sub_ui : t -> int -> t = "_calx_z_sub_ui"
  external mul_ui : t -> int -> t = "_calx_z_mul_ui"
  external neg : t -> t = "_calx_z_neg"
  external abs : t -> t = "_calx_z_abs"
  external tdiv_qr : t -> t -> t * t = "_calx_z_tdiv_qr"
  external cdiv_qr : t -> t -> t * t = "_calx_z_cdiv_qr"
  external fdiv_qr : t -> t -> t * t = "_calx_z_fdiv_qr"
  external tdiv_q : t -> t -> t = "_calx_z_tdiv_q"
  external tdiv_r : t -> t -> t = "_calx_z_tdiv_r"
  external cdiv_q : t -> t -> t = "_calx_z_cdiv_q"
  external cdiv_r : t -> t -> t = "_calx_z_cdiv_r"
  external fdiv_q : t -> t -> t = "_calx_z_fdiv_q"
  external fdiv_r : t -> t -> t = "_calx_z_fdiv_r"
  external ( mod ) : t -> t -> t = "_calx_z_mod"
  external mod_ui : t -> int -> t = "_calx_z_mod_ui"
  external tdiv_qr_ui : t -> int -> t * t = "_calx_z_tdiv_qr_ui"
  external cdiv_qr_ui : t -> int -> t * t = "_calx_z_cdiv_qr_ui"
  external fdiv_qr_ui : t -> int -> t * t = "_calx_z_fdiv_qr_ui"
  external tdiv_q_ui : t -> int -> t = "_calx_z_tdiv_q_ui"
  external tdiv_r_ui : t -> int -> t = "_calx_z_tdiv_r_ui"
  external cdiv_q_ui : t -> int -> t = "_calx_z_cdiv_q_ui"
  external cdiv_r_ui : t -> int -> t = "_calx_z_cdiv_r_ui"
  external fdiv_q_ui : t -> int -> t = "_calx_z_fdiv_q_ui"
  external fdiv_r_ui : t -> int -> t = "_calx_z_fdiv_r_ui"
  external tdiv_ui : t -> int -> int = "_calx_z_tdiv_ui"
  external cdiv_ui : t -> int -> int = "_calx_z_cdiv_ui"
  external fdiv_ui : t -> int -> int = "_calx_z_fdiv_ui"
  external divexact : t -> t -> t = "_calx_z_divexact"
  external mul_2exp : t -> int -> t = "_calx_z_mul_2exp"
  external tdiv_q_2exp : t -> int -> t = "_calx_z_tdiv_q_2exp"
  external tdiv_r_2exp : t -> int -> t = "_calx_z_tdiv_r_2exp"
  external fdiv_q_2exp : t -> int -> t = "_calx_z_fdiv_q_2exp"
  external fdiv_r_2exp : t -> int -> t = "_calx_z_fdiv_r_2exp"
  external cdiv_q_2exp : t -> int -> t = "_calx_z_cdiv_q_2exp"
  external cdiv_r_2exp : t -> int -> t = "_calx_z_cdiv_r_2exp"
  external powm : t -> t -> t -> t = "_calx_z_powm"
  external powm_ui : t -> int -> t -> t = "_calx_z_powm_ui"
  external pow_ui : t -> int -> t = "_calx_z_pow_ui"
  external ui_pow_ui : int -> int -> t = "_calx_z_ui_pow_ui"
  external sqrt : t -> t = "_calx_z_sqrt"
  external sqrtrem : t -> t * t = "_calx_z_sqrtrem"
  external root : t -> int -> t = "_calx_z_root"
  external perfect_power_p : t -> bool = "_calx_z_perfect_power_p" [@@noalloc]
  external perfect_square_p : t -> bool = "_calx_z_perfect_square_p" [@@noalloc]
  external probab_prime_p : t -> int -> bool = "_calx_z_probab_prime_p" [@@noalloc]
  external nextprime : t -> t = "_calx_z_nextprime"
  external gcd : t -> t -> t = "_calx_z_gcd"
  external lcm : t -> t -> t = "_calx_z_lcm"
  external gcd_ui : t -> int -> t = "_calx_z_gcd_ui"
  external gcdext : t -> t -> t * t * t = "_calx_z_gcdext"
  external invert : t -> t -> t option = "_calx_z_invert"
  external legendre : t -> t -> int = "_calx_z_legendre" [@@noalloc]
  external jacobi : t -> t -> int = "_calx_z_jacobi" [@@noalloc]
  external kronecker_si : t -> int -> int = "_calx_z_kronecker_si" [@@noalloc]
  external si_kronecker : int -> t -> int = "_calx_z_si_kronecker" [@@noalloc]
  external remove : t -> t -> t * int = "_calx_z_remove"
  external fac_ui : int -> t = "_calx_z_fac_ui"
  external fib_ui : int -> t = "_calx_z_fib_ui"
  external bin_ui : t -> int -> t = "_calx_z_bin_ui"
  external bin_uiui : int -> int -> t = "_calx_z_bin_uiui"
  external compare : t -> t -> int = "_calx_z_compare" [@@noalloc]
  external compare_si : t -> int -> int = "_calx_z_compare_si" [@@noalloc]
  external sgn : t -> int = "_calx_z_sgn" [@@noalloc]
  external logand : t -> t -> t = "_calx_z_and"
  external logior : t -> t -> t = "_calx_z_ior"
  external logxor : t -> t -> t = "_calx_z_xor"
  external lognot : t -> t = "_calx_z_com"
  external popcount : t -> int = "_calx_z_popcount" [@@noalloc]
  external hamdist : t -> t -> int = "_calx_z_hamdist" [@@noalloc]
  external scan0 : t -> int -> int = "_calx_z_scan0" [@@noalloc]
  external scan1 : t -> int -> int = "_calx_z_scan1" [@@noalloc]
  external urandomb : Random_state.randstate_t -> int -> t = "_calx_z_urandomb"
  external rrandomb : Random_state.randstate_t -> int -> t = "_calx_z_rrandomb"
  external urandomm : Random_state.randstate_t -> t -> t = "_calx_z_urandomm"

  (* Second names of some primitives. *)
  external of_int : int -> t = "_calx_z_from_int"
  external of_float : float -> t = "_calx_z_from_float"
  external to_int_wrap : t -> int = "_calx_z_to_int" [@@noalloc]
  external to_float_trunc : t -> float = "_calx_z_to_float"
  external divmod : t -> t -> t * t = "_calx_z_fdiv_qr"
  external erem : t -> t -> t = "_calx_z_mod"
  external shift_left : t -> int -> t = "_calx_z_mul_2exp"
  external int_pow : int -> int -> t = "_calx_z_ui_pow_ui"
  external is_perfect_power : t -> bool = "_calx_z_perfect_power_p" [@@noalloc]
  external is_perfect_square : t -> bool = "_calx_z_perfect_square_p" [@@noalloc]
  external is_probab_prime : t -> int -> bool = "_calx_z_probab_prime_p" [@@noalloc]
  external cmp : t -> t -> int = "_calx_z_compare" [@@noalloc]
  external cmp_si : t -> int -> int = "_calx_z_compare_si" [@@noalloc]
  external compare_int : t -> int -> int = "_calx_z_compare_si" [@@noalloc]

  let zero = from_int 0
  let one = from_int 1
  let succ x = add one x
  let pred x = sub x one
  let min a b = if compare a b <= 0 then a else b
  let max a b = if compare a b >= 0 then a else b
  let is_prime ?(reps = 10) x = probab_prime_p x reps
  let equal a b = compare a b = 0
  let equal_int a n = compare_si a n = 0
  let is_zero a = sgn a = 0
  let to_string x = to_string_base 10 x
  let from_string s = from_string_base 10 s
  let output ch x = output_string ch (to_string x)
  let sprintf () x = to_string x
  let print fmt x = Format.pp_print_string fmt (to_string x)
  let show x = to_string x

  module Operators = struct
    let ( <! ) a b = compare a b < 0
    let ( <=! ) a b = compare a b <= 0
    let ( =! ) a b = compare a b = 0
    let ( >=! ) a b = compare a b >= 0
    let ( >! ) a b = compare a b > 0
    let ( <>! ) a b = compare a b <> 0

    external ( +! ) : t -> t -> t = "_calx_z_add"
    external ( -! ) : t -> t -> t = "_calx_z_sub"
    external ( *! ) : t -> t -> t = "_calx_z_mul"
    external ( /! ) : t -> t -> t = "_calx_z_fdiv_q"
    external ( %! ) : t -> t -> t = "_calx_z_fdiv_r"
  end
end
