(* Integers: the module [Z].  Starting it registers the integer kind. *)

let () = Exceptions.register ()

external initialize : unit -> unit = "_calx_z_initialize"

let () = initialize ()

type t

external from_int : int -> t = "_calx_z_from_int"
external from_string_base : int -> string -> t = "_calx_z_from_string_base"
external from_float : float -> t = "_calx_z_from_float"
external to_string_base : int -> t -> string = "_calx_z_to_string_base"
external to_int : t -> int = "_calx_z_to_int" [@@noalloc]
external to_float : t -> float = "_calx_z_to_float"
external add_any : t -> t -> t = "_calx_z_add"
external sub_any : t -> t -> t = "_calx_z_sub"
external mul_any : t -> t -> t = "_calx_z_mul"

(* Sums, differences and products of one-limb operands are made in a block
   allocated here, by OCaml code, which a [@@noalloc] primitive fills: this
   saves the call through the runtime that an allocating primitive costs.
   The block is a record of floats, whose words the collector does not
   scan, of the size of a two-limb integer on a 64-bit host (five words);
   a result of one limb keeps four of them.  Other operands, and any call
   the primitive leaves (it then answers false), go to the general
   primitive.  An inline integer's block has three words and its limbs, so
   a one-limb operand has four. *)
type small_block = {
  mutable w1 : float;
  mutable w2 : float;
  mutable w3 : float;
  mutable w4 : float;
  mutable w5 : float;
}

let[@inline] small_block () : t = Obj.magic { w1 = 0.; w2 = 0.; w3 = 0.; w4 = 0.; w5 = 0. }
let[@inline] one_limb x = Obj.size (Obj.repr x) = 4

type arith = Add | Sub | Mul

external add_small : t -> t -> t -> bool = "_calx_z_add_small" [@@noalloc]
external sub_small : t -> t -> t -> bool = "_calx_z_sub_small" [@@noalloc]
external mul_small : t -> t -> t -> bool = "_calx_z_mul_small" [@@noalloc]

(* Each use names its operation by a constant, so that the matches below
   fold away where this is inlined. *)
let[@inline] small op r a b =
  match op with Add -> add_small r a b | Sub -> sub_small r a b | Mul -> mul_small r a b

let[@inline] general op a b = match op with Add -> add_any a b | Sub -> sub_any a b | Mul -> mul_any a b

let[@inline] arith op a b =
  if one_limb a && one_limb b then
    let r = small_block () in
    if small op r a b then r else general op a b
  else general op a b

let[@inline] add a b = arith Add a b
let[@inline] sub a b = arith Sub a b
let[@inline] mul a b = arith Mul a b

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
external perfect_power_p : t -> bool = "_calx_z_perfect_power_p"
external perfect_square_p : t -> bool = "_calx_z_perfect_square_p"
external probab_prime_p : t -> int -> bool = "_calx_z_probab_prime_p"
external nextprime : t -> t = "_calx_z_nextprime"
external gcd : t -> t -> t = "_calx_z_gcd"
external lcm : t -> t -> t = "_calx_z_lcm"
external gcd_ui : t -> int -> t = "_calx_z_gcd_ui"
external gcdext : t -> t -> t * t * t = "_calx_z_gcdext"
external invert : t -> t -> t option = "_calx_z_invert"
external legendre : t -> t -> int = "_calx_z_legendre"
external jacobi : t -> t -> int = "_calx_z_jacobi"
external kronecker_si : t -> int -> int = "_calx_z_kronecker_si"
external si_kronecker : int -> t -> int = "_calx_z_si_kronecker"
external remove : t -> t -> t * int = "_calx_z_remove"
external fac_ui : int -> t = "_calx_z_fac_ui"
external fib_ui : int -> t = "_calx_z_fib_ui"
external bin_ui : t -> int -> t = "_calx_z_bin_ui"
external bin_uiui : int -> int -> t = "_calx_z_bin_uiui"
(* A comparison's answer, or Stack_overflow for the one that the noalloc
   comparisons give when the stack guard stops them (max_int, which no
   comparison answers).  Defined in each module that needs it, so that it
   is inlined into the comparisons. *)
let[@inline] compared c = if c = max_int then raise Stack_overflow else c

external compare_answer : t -> t -> int = "_calx_z_compare" [@@noalloc]
external compare_si_answer : t -> int -> int = "_calx_z_compare_si" [@@noalloc]

let[@inline] compare a b = compared (compare_answer a b)
let[@inline] compare_si a n = compared (compare_si_answer a n)
external sgn : t -> int = "_calx_z_sgn" [@@noalloc]
external logand : t -> t -> t = "_calx_z_and"
external logior : t -> t -> t = "_calx_z_ior"
external logxor : t -> t -> t = "_calx_z_xor"
external lognot : t -> t = "_calx_z_com"
external popcount : t -> int = "_calx_z_popcount" [@@noalloc]
external hamdist : t -> t -> int = "_calx_z_hamdist" [@@noalloc]
external scan0 : t -> int -> int = "_calx_z_scan0" [@@noalloc]
external scan1 : t -> int -> int = "_calx_z_scan1" [@@noalloc]
external urandomb : Random.randstate_t -> int -> t = "_calx_z_urandomb"
external rrandomb : Random.randstate_t -> int -> t = "_calx_z_rrandomb"
external urandomm : Random.randstate_t -> t -> t = "_calx_z_urandomm"
external randseed : Random.randstate_t -> t -> unit = "_calx_randseed" [@@noalloc]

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

module Operators = struct
  let ( <! ) a b = compare a b < 0
  let ( <=! ) a b = compare a b <= 0
  let ( =! ) a b = compare a b = 0
  let ( >=! ) a b = compare a b >= 0
  let ( >! ) a b = compare a b > 0
  let ( <>! ) a b = compare a b <> 0
end

(* ---------------------------------------------------------------------- *)
(* Further operations, named as in Zarith.  Their counts and indexes are
   signed. *)

exception Overflow

let () = Exceptions.publish Overflow "Numbra.Z.Overflow"

let minus_one = from_int (-1)
let hash (x : t) = Hashtbl.hash x
let is_odd x = fdiv_ui x 2 = 1
let is_even x = not (is_odd x)

(* Operations whose counts, exponents and arguments are signed: a negative
   one is refused, where the [_ui] forms would read it as a huge word. *)
let not_negative name n = if n < 0 then invalid_arg name

let signed name f x n =
  not_negative name n;
  f x n

external primorial_ui : int -> t = "_calx_z_primorial_ui"
external fac2_ui : int -> t = "_calx_z_2fac_ui"
external lucnum_ui : int -> t = "_calx_z_lucnum_ui"
external rootrem : t -> int -> t * t = "_calx_z_rootrem"
external kronecker : t -> t -> int = "_calx_z_kronecker"
external tstbit : t -> int -> bool = "_calx_z_tstbit" [@@noalloc]
external numbits : t -> int = "_calx_z_numbits" [@@noalloc]

let signed1 name f n =
  not_negative name n;
  f n

let primorial n = signed1 "Numbra.Z.primorial: negative argument" primorial_ui n
let fac2 n = signed1 "Numbra.Z.fac2: negative argument" fac2_ui n
let lucnum n = signed1 "Numbra.Z.lucnum: negative argument" lucnum_ui n

let testbit x n = signed "Numbra.Z.testbit: negative bit index" tstbit x n

(* scan1 finds the lowest 1 bit of |x| too: negation keeps it. *)
let trailing_zeros x = if sgn x = 0 then max_int else scan1 x 0

let divisible a b = if sgn b = 0 then sgn a = 0 else sgn (tdiv_r a b) = 0
let congruent a b m = if sgn m = 0 then equal a b else divisible (sub a b) m

(* Euclidean division: the remainder is in [0, |b|). *)
let ediv_rem a b = if sgn b >= 0 then fdiv_qr a b else cdiv_qr a b
let ediv a b = fst (ediv_rem a b)

let extract x off len =
  not_negative "Numbra.Z.extract: negative bit offset" off;
  if len <= 0 then invalid_arg "Numbra.Z.extract: bit length not positive";
  fdiv_r_2exp (fdiv_q_2exp x off) len

let signed_extract x off len =
  not_negative "Numbra.Z.signed_extract: negative bit offset" off;
  if len <= 0 then invalid_arg "Numbra.Z.signed_extract: bit length not positive";
  let bits = fdiv_r_2exp (fdiv_q_2exp x off) len in
  if tstbit bits (len - 1) then sub bits (mul_2exp one len) else bits

(* Conversions to and from the fixed-size integers.  Beyond [int], the
   value goes in two halves of 32 bits. *)
let fits_int x = compare_si x max_int <= 0 && compare_si x min_int >= 0
let fits_range lo hi x = compare x lo >= 0 && compare x hi <= 0

let of_int64 n =
  if Int64.of_int (Int64.to_int n) = n then from_int (Int64.to_int n)
  else
    let high = Int64.to_int (Int64.shift_right n 32) in
    let low = Int64.to_int (Int64.logand n 0xFFFF_FFFFL) in
    add (mul_2exp (from_int high) 32) (from_int low)

let int64_min = of_int64 Int64.min_int
let int64_max = of_int64 Int64.max_int
let fits_int64 x = fits_range int64_min int64_max x

let to_int64 x =
  if not (fits_int64 x) then raise Overflow
  else if fits_int x then Int64.of_int (to_int x)
  else
    let high = Int64.of_int (to_int (fdiv_q_2exp x 32)) in
    let low = Int64.of_int (to_int (fdiv_r_2exp x 32)) in
    Int64.logor (Int64.shift_left high 32) low

let of_int32 n = from_int (Int32.to_int n)
let fits_int32 x = compare_si x (Int32.to_int Int32.max_int) <= 0 && compare_si x (Int32.to_int Int32.min_int) >= 0
let to_int32 x = if fits_int32 x then Int32.of_int (to_int x) else raise Overflow
let of_nativeint n = of_int64 (Int64.of_nativeint n)
let fits_nativeint x = if Sys.word_size = 32 then fits_int32 x else fits_int64 x
let to_nativeint x = if fits_nativeint x then Int64.to_nativeint (to_int64 x) else raise Overflow

(* Bytes of |x|, least significant first, in whole 64-bit words, through
   the hexadecimal digits. *)
let nibble c = match c with '0' .. '9' -> Char.code c - 48 | _ -> Char.code c - 87

let to_bits x =
  let hex = to_string_base 16 (abs x) in
  if hex = "0" then ""
  else
    let n = String.length hex in
    let bytes = (n + 1) / 2 in
    let digit i = if i < 0 then 0 else nibble hex.[i] in
    String.init ((bytes + 7) / 8 * 8) (fun k ->
        let last = n - 1 - (2 * k) in
        if k >= bytes then '\000' else Char.chr ((digit (last - 1) lsl 4) lor digit last))

let of_bits s =
  let n = String.length s in
  if n = 0 then zero
  else
    let digits = "0123456789abcdef" in
    from_string_base 16
      (String.init (2 * n) (fun i ->
           let byte = Char.code s.[n - 1 - (i / 2)] in
           digits.[if i land 1 = 0 then byte lsr 4 else byte land 15]))

(* The float nearest to x, ties to even, in every rounding mode of the
   processor: |x| is rounded to 53 bits on integers, so that its
   conversion to a float and the scaling are exact; a result of 2^1024 or
   more is an infinity. *)
let to_float_nearest x =
  let bits = numbits x in
  if bits <= 53 then Int64.to_float (to_int64 x)
  else
    let cut = bits - 53 in
    let a = abs x in
    let m = tdiv_q_2exp a cut in
    let half = tstbit a (cut - 1) in
    let m = if half && (scan1 a 0 < cut - 1 || is_odd m) then succ m else m in
    let f = if numbits m + cut > 1024 then infinity else Float.ldexp (Int64.to_float (to_int64 m)) cut in
    if sgn x < 0 then -.f else f

(* For [Format] and [[@@deriving show]]. *)
let pp = print
