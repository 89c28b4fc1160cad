(* Intervals of fixed-point numbers, [lo / 2^bits, hi / 2^bits], that are
   known to contain an exact rational.

   The series of Creal are defined over exact rationals, whose numerators
   and denominators grow with every term.  Running the same recurrences on
   intervals of fixed-point numbers costs a fixed number of bits per term;
   every decision the exact loop takes (stop or go on) is taken only when
   the interval settles it, and [Undecided] is raised otherwise, so that the
   caller can fall back to the exact rationals.  A result is thus always the
   one the exact computation gives. *)

module Z = Numbra.Z
module Q = Numbra.Q

exception Undecided

(* Own constants: Numbra's shared ones can be changed in place. *)
let z_zero = Z.from_int 0
let z_one = Z.from_int 1

(* Both ends are scaled by 2^bits, the same [bits] for every interval of one
   computation. *)
type t = { lo : Z.t; hi : Z.t }

let of_q bits q =
  let n = Z.mul_2exp (Q.get_num q) bits and d = Q.get_den q in
  { lo = Z.fdiv_q n d; hi = Z.cdiv_q n d }

(* The ends as rationals. *)
let to_q bits a =
  let scale = Z.mul_2exp z_one bits in
  (Q.from_zs a.lo scale, Q.from_zs a.hi scale)

let add a b = { lo = Z.add a.lo b.lo; hi = Z.add a.hi b.hi }
let sub a b = { lo = Z.sub a.lo b.hi; hi = Z.sub a.hi b.lo }
let neg a = { lo = Z.neg a.hi; hi = Z.neg a.lo }

(* a * c, for an interval c whose lower end is not negative. *)
let mul_nonneg bits a c =
  let lo = if Z.sgn a.lo >= 0 then Z.mul a.lo c.lo else Z.mul a.lo c.hi in
  let hi = if Z.sgn a.hi >= 0 then Z.mul a.hi c.hi else Z.mul a.hi c.lo in
  { lo = Z.fdiv_q_2exp lo bits; hi = Z.cdiv_q_2exp hi bits }

(* a * p / d, for host integers p >= 0 and d > 0. *)
let scale_int a p d =
  { lo = Z.fdiv_q_ui (Z.mul_ui a.lo p) d; hi = Z.cdiv_q_ui (Z.mul_ui a.hi p) d }

(* Whether |x| < threshold for every x of [a], given bounds [limit] of the
   threshold: true when it surely holds, false when it surely fails. *)
let abs_below a limit =
  let largest = Z.max (Z.abs a.lo) (Z.abs a.hi) in
  if Z.compare largest limit.lo < 0 then true
  else
    let smallest = if Z.sgn a.lo >= 0 then a.lo else if Z.sgn a.hi <= 0 then Z.neg a.hi else z_zero in
    if Z.compare smallest limit.hi >= 0 then false else raise Undecided

(* Whether x < threshold for every x of [a]: the same, without absolute
   values. *)
let below a limit =
  if Z.compare a.hi limit.lo < 0 then true
  else if Z.compare a.lo limit.hi >= 0 then false
  else raise Undecided
