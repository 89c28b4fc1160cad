(* The series of Creal term by term, as they are defined: partial sums of
   terms each computed from the previous one, stopped at the first term
   that a test finds small enough. *)

module Q = Numbra.Q

(* Own constants: Numbra's shared ones can be changed in place. *)
let q_zero = Q.from_si 0 1
let q_one = Q.from_si 1 1

(* The series term by term, each written once over numbers that are either
   exact rationals or fixed-point intervals (see Bounds).  On intervals,
   every decision the exact loop takes (stop or go on) is taken only when
   the interval settles it, and Bounds.Undecided is raised otherwise, so a
   result is always the one the exact computation gives; a term costs a
   fixed number of bits instead of ever longer rationals. *)
module type NUMBERS = sig
  type t

  (* What a series answers: a rational, or bounds of one. *)
  type result

  val of_q : int -> Q.t -> t  (* at a working precision, in bits *)
  val add : t -> t -> t
  val sub : t -> t -> t
  val mul_nonneg : int -> t -> t -> t  (* a c, for c >= 0 *)
  val scale_int : t -> int -> int -> t  (* a p / d, for host integers p >= 0, d > 0 *)
  val abs_below : t -> t -> bool  (* |a| < b *)
  val below : t -> t -> bool  (* a < b *)
  val over : int -> t -> Q.t -> result  (* a / eps *)
  val neg : result -> result
  val zero : result
end

module Exact_numbers = struct
  type t = Q.t
  type result = Q.t

  let of_q _ q = q
  let add = Q.add
  let sub = Q.sub
  let mul_nonneg _ a c = Q.mul a c
  let scale_int a p d = Q.mul a (Q.from_si p d)
  let abs_below a b = Q.cmp (Q.abs a) b < 0
  let below a b = Q.cmp a b < 0
  let over _ a eps = Q.div a eps
  let neg = Q.neg
  let zero = q_zero
end

module Bound_numbers = struct
  include Bounds

  type result = Q.t * Q.t

  let over bits a eps =
    let lo, hi = Bounds.to_q bits a in
    (Q.div lo eps, Q.div hi eps)

  let neg (lo, hi) = (Q.neg hi, Q.neg lo)
  let zero = (q_zero, q_zero)
end

module Make (N : NUMBERS) (P : sig
  (* The rational 4^k. *)
  val pow4 : int -> Q.t
end) =
struct
  open P

  (* Guard bits for the rounding errors of a few thousand terms. *)
  let work_bits n = (2 * max n 0) + 128

  (* x0 - t0 + t1 - t2 ..., with t(i) = t(i-1) c p / d, (p, d) = ratio i and
     t(-1) = x0, until a term falls below 4^-n: the sum times 4^n,
     unrounded. *)
  let alternating_sum x0 c ratio n =
    let bits = work_bits n in
    let eps = pow4 (-n) in
    let limit = N.of_q bits eps in
    let c = N.of_q bits c in
    let rec loop sum i previous =
      let p, d = ratio i in
      let t = N.scale_int (N.mul_nonneg bits previous c) p d in
      if N.abs_below t limit then sum else loop (if i mod 2 = 0 then N.sub sum t else N.add sum t) (i + 1) t
    in
    let x0 = N.of_q bits x0 in
    N.over bits (loop x0 0 x0) eps

  (* q - q^3/3 + q^5/5 - ... *)
  let arctan q n = alternating_sum q (Q.mul q q) (fun i -> ((2 * i) + 1, (2 * i) + 3)) n

  (* q - q^3/3! + q^5/5! - ..., for q >= 0; the sine series is odd *)
  let sin_nonneg q n = alternating_sum q (Q.mul q q) (fun i -> (1, ((2 * i) + 2) * ((2 * i) + 3))) n
  let sin ?(nonneg = sin_nonneg) q n = if Q.cmp q q_zero < 0 then N.neg (nonneg (Q.neg q) n) else nonneg q n

  (* 1 - a + a^2/2! - ..., exp(-a) for a >= 0 *)
  let exp_neg a n = alternating_sum q_one a (fun i -> (1, i + 1)) n

  (* For q > 1: 4^n ln q from ln q = 2 (y + y^3/3 + y^5/5 + ...),
     y = (q-1)/(q+1); the tail after a term t is below t / (1 - y^2).  The
     loop stops when that bound falls below 4^-(n+1), one base-4 digit
     beyond the unit: the sum is doubled, so the result is below 4^n ln q by
     less than half a unit (a stop at 4^-n left up to two units). *)
  let ln_series q =
    let y = Q.div (Q.sub q q_one) (Q.add q q_one) in
    let y2 = Q.mul y y in
    let d = Q.sub q_one y2 in
    fun n ->
      let bits = work_bits n in
      let eps = pow4 (-n) in
      (* t / d < 4^-(n+1), that is t < 4^-(n+1) d, as d > 0 *)
      let limit = N.of_q bits (Q.mul (pow4 (-(n + 1))) d) in
      let y2 = N.of_q bits y2 in
      let rec loop sum i power =
        let power = N.mul_nonneg bits power y2 in
        let t = N.scale_int power 1 (i + 2) in
        if N.below t limit then N.scale_int sum 2 1 else loop (N.add sum t) (i + 2) power
      in
      let y = N.of_q bits y in
      N.over bits (loop y 1 y) eps

  (* A function from a precision n to 4^n ln q, with [series] for q > 1. *)
  let rec ln ?(series = ln_series) q =
    if Q.cmp q q_zero <= 0 then invalid_arg "Creal.ln"
    else if Q.cmp q q_one < 0 then
      let g = ln ~series (Q.inv q) in
      fun n -> N.neg (g n)
    else if Q.cmp q q_one = 0 then fun _ -> N.zero
    else series q
end

