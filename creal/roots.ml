(* Rational powers of exact reals, x^(p/q) for integers p > 0 and q >= 1,
   each approximation from one integer q-th root of a scaled approximation
   of x.

   Let m be x's most significant digit (4^-m < |x| < 8 4^-m), y = p / q, and
   a = approx x k, so that r = a / 4^k is x (1 + d) with |d| < 4^(m-k).  For
   y d <= 1/16 and |d| <= 1/16, |(1 + d)^y - 1| <= (16/15) e^(1/15) y |d|
   < 1.15 y |d|, and |x|^y < 8^y 4^(-my) = 4^(y (3/2 - m)).  With

     k = m + max (2 + c, n + 1 + c + ceil (y (3/2 - m))),  4^c >= p >= y,

   |r|^y 4^n is thus within 1.15 y 4^(m-k) |x|^y 4^n < 1.15 / 4 < 1/2 of
   |x|^y 4^n, and its nearest integer within one unit.  That integer is
   computed exactly: floor (2 |r|^y 4^n) is the integer q-th root of
   floor (2^q |a|^p 4^(nq - kp)), and the nearest integer is half of it
   plus one, rounded down.  MPFR's own roots take an integer root of the
   same size (q times the bits of the result), so this costs what one
   correctly rounded MPFR root costs, and the result is the same integer
   whichever way it is computed.  k - m >= 2 makes |a| > 4^(k-m) - 1 >= 15:
   a has x's sign. *)

module Z = Numbra.Z
open Rationals

(* The exponents p / q that [pow] takes this way: beyond them, the integer
   root of some q times the precision's bits and the power a^p cost more
   than an exponential and a logarithm. *)
let largest_term = 64

(* Whether p / q, q > 0, is such an exponent. *)
let small_exponent p q =
  Z.sgn p <> 0 && Z.compare_si (Z.abs p) largest_term <= 0 && Z.compare_si q largest_term <= 0

(* ceil (log4 |p|), at least, for p <> 0. *)
let log4_up p = (Z.numbits (Z.abs p) + 1) / 2

(* The precision k at which x is approximated, for a result at n. *)
let precision ~m ~n p q =
  let zm = Z.from_int m in
  let power_bound = Z.cdiv_q (Z.mul p (Z.sub (Z.from_int 3) (Z.mul_2exp zm 1))) (Z.mul_2exp q 1) in
  let c = Z.from_int (log4_up p) in
  let relative = Z.max (Z.add_ui c 2) (Z.add (Z.add_ui (Z.add (Z.from_int n) c) 1) power_bound) in
  to_precision (Z.add zm relative)

(* The least precision L such that |x| < 2 4^(1 - L), the bound an msd
   search up to L gives when it finds nothing, makes |x|^(p/q) 4^n < 1:
   L >= nq / p + 2. *)
let zero_limit ~n p q = to_precision (Z.add_ui (Z.cdiv_q (Z.mul (Z.from_int n) q) p) 2)

(* The nearest integer to |a / 4^k|^(p/q) 4^n, a <> 0, with the sign that
   x^(p/q) has for a negative x (q odd). *)
let scaled_root a ~k ~n p q =
  (* q + 2 (nq - kp) *)
  let exponent = to_precision (Z.add q (Z.mul_2exp (Z.sub (Z.mul (Z.from_int n) q) (Z.mul (Z.from_int k) p)) 1)) in
  let power = Z.pow_ui (Z.abs a) (Z.to_int p) in
  let radicand = if exponent >= 0 then Z.mul_2exp power exponent else Z.fdiv_q_2exp power (-exponent) in
  let twice = if Z.compare_si q 1 = 0 then radicand else Z.root radicand (Z.to_int q) in
  let nearest = Z.fdiv_q_2exp (Z.add_ui twice 1) 1 in
  if Z.sgn a < 0 && Z.is_odd p then Z.neg nearest else nearest
