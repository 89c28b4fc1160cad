(* The integers and rationals under the exact reals: the range of
   precisions, scaling by powers of 4, and the floors and roundings that
   turn a rational into an approximation.  No state: shared by every
   instance of the reals. *)

module Z = Numbra.Z
module Q = Numbra.Q

(* Constants of the integer and rational helpers. *)

let z_zero = Z.from_int 0
let z_one = Z.from_int 1
let z_two = Z.from_int 2
let q_half = Q.from_si 1 2
let q_zero = Q.from_si 0 1
let q_one = Q.from_si 1 1
let q_two = Q.from_si 2 1
let q_four = Q.from_si 4 1

(* The range of precisions.  An approximation at precision n has about 2n
   bits and its computation holds several numbers of that size: above 2^32
   (an approximation of 1 GB), a precision raises Out_of_memory before
   anything is computed.  Below [lowest_precision], a request is answered
   from the approximation at [lowest_precision], shifted (see Creal's
   [approx]), so that no precision arithmetic overflows and no 4^-n is
   built for a huge -n. *)
let max_precision = if Sys.int_size >= 40 then 1 lsl 32 else max_int / 8
let lowest_precision = -(1 lsl 16)

(* A precision computed as an integer, checked to lie in range. *)
let to_precision z =
  if Z.compare_si z max_precision > 0 || Z.compare_si z (-max_precision) < 0 then raise Out_of_memory
  else Z.to_int z

(* Integer and rational helpers. *)

(* a / 4^k rounded toward minus infinity, or a * 4^-k when k < 0.  A shift
   beyond every bit of a leaves 0 or -1. *)
let scale4 a k =
  if k = 0 then a
  else if k > 0 then if k > max_int / 4 then if Z.sgn a < 0 then Z.neg z_one else z_zero else Z.fdiv_q_2exp a (2 * k)
  else if k < -max_precision then raise Out_of_memory
  else Z.mul_2exp a (-2 * k)

(* A denominator that is a power of 2 (as after most scalings by 4^n) is a
   shift, which GMP's division does not notice: a full division there
   costs as much as the product it rounds. *)
let floor_q q =
  let d = Q.get_den q in
  if Z.popcount d = 1 then Z.fdiv_q_2exp (Q.get_num q) (Z.scan1 d 0) else Z.fdiv_q (Q.get_num q) d

let ceil_q q =
  let d = Q.get_den q in
  if Z.popcount d = 1 then Z.cdiv_q_2exp (Q.get_num q) (Z.scan1 d 0) else Z.cdiv_q (Q.get_num q) d
let round_q q = floor_q (Q.add q q_half)
let abs_q q = if Q.sgn q >= 0 then q else Q.neg q
let max_q a b = if Q.cmp a b < 0 then b else a

(* The rational 4^k, exactly. *)
let pow4 k =
  if k > max_precision || k < -max_precision then raise Out_of_memory
  else if k = 0 then Q.from_z z_one
  else if k > 0 then Q.from_z (Z.mul_2exp z_one (2 * k))
  else Q.from_zs z_one (Z.mul_2exp z_one (-2 * k))

(* The rational z / 4^k. *)
let div_pow4 z k =
  if k > max_precision || k < -max_precision then raise Out_of_memory
  else if k = 0 then Q.from_z z
  else if k > 0 then Q.from_zs z (Z.mul_2exp z_one (2 * k))
  else Q.from_z (Z.mul_2exp z (-2 * k))

(* floor(q * 4^n): the approximation of a rational at precision n. *)
let approx_q q n =
  if n = 0 then floor_q q
  else if n > 0 then Z.fdiv_q (Z.mul_2exp (Q.get_num q) (2 * n)) (Q.get_den q)
  else floor_q (Q.div q (Q.from_z (Z.mul_2exp z_one (-2 * n))))

let gt a b = Z.compare a b > 0
let le a b = Z.compare a b <= 0
let between a b c = le a b && le b c
let is_even z = Z.compare (Z.cdiv_r_ui z 2) z_zero = 0
