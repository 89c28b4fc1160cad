(* MPFR's constants pi and ln 2, asked with headroom.

   MPFR keeps each constant at the highest precision asked so far (in each
   thread) and rounds later requests at or below it from there, correctly;
   a request a few bits beyond computes the constant again from the start,
   at the cost of the first.  Reals ask the constants at precisions that
   creep up by a few digits (pi for the number itself, then for a square
   root of it, for a sine's reduction, for a product with a large factor;
   MPFR's logarithm for its own working precision): the first request of a
   run of them goes some way beyond, so that the later ones are rounded
   from it.  None of this changes a value MPFR answers. *)

module Z = Numbra.Z
module X = Numbra.FR.Explicit

let nearest = Numbra.FR.Round_nearest

(* Some 0.4% above [bits], at least 256 bits. *)
let with_headroom bits = bits + 256 + (bits / 256)

(* The precision each constant was last asked at with headroom, in this
   domain (threads of a domain may each have their own MPFR caches: the
   first to come in fills its own, the others ask without headroom, which
   costs time only). *)
let warmed_pi = Domain_local.make (fun () -> 0)
let warmed_log2 = Domain_local.make (fun () -> 0)

(* Beyond the largest precision of an MPFR number, or the memory at hand,
   the headroom is given up: the request itself then raises, or not. *)
let warm cell const bits =
  if bits > Domain_local.get cell then
    let top = with_headroom bits in
    match const top nearest with
    | _ -> Domain_local.set cell top
    | exception Out_of_memory -> ()

(* That MPFR's pi, or ln 2, at up to [bits] bits (and a little beyond) are
   rounded from its cache. *)
let warm_pi bits = warm warmed_pi X.const_pi bits
let warm_log2 bits = warm warmed_log2 X.const_log2 bits

(* An integer within one unit of pi 4^n, n >= 0: pi correctly rounded to
   p = 2n + 16 bits is within half an ulp, 2^(1-p), of pi (in [2, 4)), so
   within 2^-15 once scaled by 4^n, and its nearest integer within
   1/2 + 2^-15 of pi 4^n. *)
let pi n =
  let bits = (2 * n) + 16 in
  warm_pi bits;
  let m, e = X.to_z_exp (X.const_pi bits nearest) in
  (* pi ~ m 2^e: the nearest integer to m 2^(e + 2n), e + 2n = -14 *)
  let s = -(e + (2 * n)) in
  Z.fdiv_q_2exp (Z.add m (Z.mul_2exp (Z.from_int 1) (s - 1))) s
