(* The elementary functions of the exact reals and their constants: pi, e
   and ln 4; the exponential and the logarithm; the circular and hyperbolic
   functions and their inverses.  Each function approximates through a
   series on a rational, which this file chooses how to sum: by binary
   splitting for short rationals (Series), bracketed with MPFR for long ones
   (Brackets), otherwise term by term (Term_by_term) on fixed-point bounds
   or exact rationals, all giving the same integers.  A functor over the
   state and the arithmetic of an instance (see Creal.Make). *)

module Z = Numbra.Z
module Q = Numbra.Q
open Rationals

(* The series of e, 2 + 1/2! + 1/3! + ..., shared by every request of an
   instance: it only moves forward.  A request at n sums until the tail
   bound term/index falls to 4^-(n+1), one base-4 digit beyond the unit, and
   answers floor(sum 4^n + 1/4): the sum is below e 4^n by less than a
   quarter unit, so the result is within one unit.  (A stop at 4^-n,
   floored, could miss by almost two units.)  A state is never changed: a
   request that goes further makes a new one (see [e]).  The sum is kept
   as two integers, index! and index! times the sum, not as a reduced
   rational: the gcd of a reduction would cost several times what the
   series does. *)
type e_series = {
  index : int;
  scaled : Z.t;  (* index! times the sum *)
  factorial : Z.t;  (* index!, so that the last term is 1 / factorial *)
  reached : int;  (* the precision the sum is good for *)
}

(* The initial sum 2 is good for precision -1. *)
let start_of_e = { index = 1; scaled = z_two; factorial = z_one; reached = -1 }

(* What the functions read and change of an instance's state. *)
module type STATE = sig
  val fast_paths : bool ref
  val series_on_bounds : bool ref
  val other_answers : bool ref
  val logged : (unit -> unit) -> unit
  val e_state : e_series Atomic.t
end

(* The reals they are built from. *)
module type ARITHMETIC = sig
  type t

  val make : (int -> Z.t) -> t
  val approx : t -> int -> Z.t
  val msd : t -> int

  (* The msd of x when it lies below [limit]; None when the approximations
     below [limit] are all within 1 of 0. *)
  val msd_below : int -> t -> int option

  (* The value of a real made from a rational. *)
  val rational : t -> Q.t option
  val of_int : int -> t
  val of_z : Z.t -> t
  val of_q : Q.t -> t
  val one : t
  val two : t
  val four : t
  val neg : t -> t
  val add : t -> t -> t
  val sub : t -> t -> t
  val mul : t -> t -> t
  val inv : t -> t
  val div : t -> t -> t
  val sqrt : t -> t

  (* [sharing x build] is [build x], which reaches x along several paths,
     asking x first at the highest precision they need (see Creal). *)
  val sharing : t -> (t -> t) -> t
end

module Make (S : STATE) (R : ARITHMETIC) = struct
  open S
  open R

  (* Series over rationals. *)

  let splits r = !fast_paths && Series.small_q r

  (* The series term by term (see Term_by_term): on exact rationals, and on
     fixed-point bounds whose decisions are the exact ones or raise
     Bounds.Undecided. *)
  module Powers = struct
    let pow4 = pow4
  end

  module Exact = Term_by_term.Make (Term_by_term.Exact_numbers) (Powers)
  module On_bounds = Term_by_term.Make (Term_by_term.Bound_numbers) (Powers)

  (* The exact series, by splitting where the argument is short. *)

  let arctan_series_q q n =
    if splits q then Series.scaled_q (Series.arctan (Q.get_num q) (Q.get_den q) n) n else Exact.arctan q n

  let sin_series_q =
    Exact.sin ~nonneg:(fun q n -> if splits q then Series.scaled_q (Series.sin q n) n else Exact.sin_nonneg q n)

  let ln_series_q q =
    let term_by_term = Exact.ln_series q in
    fun n -> if splits q then Series.scaled_q (Series.ln q (n + 1)) n else term_by_term n

  let ln_q q = Exact.ln ~series:ln_series_q q
  let ln_q_bounds q = On_bounds.ln q

  (* [final v] for the exact series value v, where [final] is nondecreasing
     and integer-valued: taken from the bounds of v when both ends give the
     same integer, otherwise from the exact rationals.  A series that splits
     (an argument r small in size) goes to the exact rationals at once.
     Before either, [bracket] (see Brackets) may give bounds of v that settle
     it when both ends give the same integer. *)
  let decide ?r ?bracket bounds exact final =
    let split = match r with Some r -> splits r | None -> false in
    let bracketed =
      match bracket with
      | Some b when !fast_paths -> (
          match b () with
          | Some (lo, hi) ->
              let v = final lo in
              if Z.equal v (final hi) then Some v else None
          | None -> None)
      | _ -> None
    in
    match bracketed with
    | Some v -> v
    | None -> (
        match if !series_on_bounds && not split then bounds () else raise Bounds.Undecided with
        | exception Bounds.Undecided -> final (exact ())
        | lo, hi ->
            let v = final lo in
            if Z.equal v (final hi) then v else final (exact ()))

  (* exp(-|q|), for |q| <= 1.  The series is summed at precision n + 1, one
     base-4 digit beyond the unit, so that it is within a quarter unit of
     exp(-|q|) 4^n once divided by 4, and then rounded.  (Summed at n and
     floored, it could miss by almost two units; the product in [exp_q]
     absorbed most of that, but this real keeps the bound itself.) *)
  let exp_neg_q q =
    let a = abs_q q in
    make (fun n ->
        let exact () =
          if splits a then Series.scaled_q (Series.exp_neg a (n + 1)) (n + 1)
          else Exact.exp_neg a (n + 1)
        in
        decide ~r:a
          ~bracket:(fun () -> Brackets.exp_neg a (n + 1))
          (fun () -> On_bounds.exp_neg a (n + 1))
          exact
          (fun v -> round_q (Q.div v q_four)))

  (* The arctangent of 1/k: 1/k - 1/(3k^3) + 1/(5k^5) - ...  The sum stops at
     the first term below 4^-(n+1), one base-4 digit beyond the unit, so that
     it is within a quarter unit of the series, and is rounded.  (A stop at
     4^-n, floored, could miss by almost two units: arctan(1/5) at 400.) *)
  let arctan_reciprocal_series k =
    (* 1/k with the sign in the numerator: [Q.from_si] reads a negative
       denominator as an unsigned word, and -k overflows for min_int. *)
    let a = if k >= 0 then Q.from_si 1 k else Q.from_zs (Z.from_int (-1)) (Z.neg (Z.from_int k)) in
    (* The longest split sum so far (see Series.kept): a request a few digits
       beyond the cache (pi asked at n, then at n + 8 by a square root)
       extends it.  Replaced whole; where domains race, one of the sums is
       kept, either a true one. *)
    let kept = Atomic.make None in
    make (fun n ->
        if splits a then begin
          let sum, longest = Series.arctan_extending (Q.get_num a) (Q.get_den a) (n + 1) (Atomic.get kept) in
          Atomic.set kept longest;
          Series.round_scaled sum n
        end
        else (* the sum times 4^(n+1), exactly *)
          round_q (Q.div (Exact.arctan a (n + 1)) q_four))

  (* Constants: pi by Machin-like formula over three small arctangents.
     With [other_answers] on (and the fast paths), from [mpfr_pi_precision]
     on, MPFR's pi rounded (see Mpfr_constants), which its AGM computes in
     half the time the series take at 10^6 digits (a thirtieth at 10^3),
     and which a request a few digits beyond the last takes from MPFR's
     cache: an integer within one unit, not always the formula's. *)

  let mpfr_pi_precision = 64

  let pi =
    let a239 = arctan_reciprocal_series 239 in
    let m20 = mul (of_int 20) a239 in
    let a57 = arctan_reciprocal_series 57 in
    let m32 = mul (of_int 32) a57 in
    let a18 = arctan_reciprocal_series 18 in
    let m48 = mul (of_int 48) a18 in
    let by_series = sub (add m48 m32) m20 in
    make (fun n ->
        if n >= mpfr_pi_precision && !fast_paths && !other_answers then Mpfr_constants.pi n else approx by_series n)

  let half_pi = div pi two

  (* e, from the instance's series of e (see [e_series]): floor(sum 4^n +
     1/4), that is floor((4 scaled 4^n + factorial) / (4 factorial)). *)
  let e_of_sum st n =
    let num = Z.mul_2exp st.scaled 2 and den = Z.mul_2exp st.factorial 2 in
    if n >= 0 then Z.fdiv_q (Z.add (Z.mul_2exp num (2 * n)) st.factorial) den
    else Z.fdiv_q (Z.add num (Z.mul_2exp st.factorial (-2 * n))) (Z.mul_2exp den (-2 * n))

  (* The state [next], computed from [previous], becomes e's state unless
     another domain has meanwhile put a state as advanced; the change is
     logged first, and its undoing restores [previous] only where [next] is
     still in place. *)
  let rec advance_e previous next =
    let current = Atomic.get e_state in
    if current.reached < next.reached then begin
      logged (fun () -> ignore (Atomic.compare_and_set e_state next previous));
      if not (Atomic.compare_and_set e_state current next) then advance_e current next
    end

  let e =
    make (fun n ->
        let st = Atomic.get e_state in
        if n <= st.reached then e_of_sum st n
        else if !fast_paths then begin
          let index, factorial, scaled =
            Series.e_advance ~index:st.index ~factorial:st.factorial ~scaled:st.scaled (n + 1)
          in
          let next = { index; scaled; factorial; reached = n } in
          let a = e_of_sum next n in
          advance_e st next;
          a
        end
        else
          (* Term by term on rationals: the sum, and the term 1 / index!. *)
          let stop = pow4 (-(n + 1)) in
          let rec loop i sum term =
            if Q.cmp (Q.mul term (Q.from_si 1 i)) stop <= 0 then begin
              let factorial = Q.get_den term in
              let scaled = Z.mul (Q.get_num sum) (Z.divexact factorial (Q.get_den sum)) in
              let next = { index = i; scaled; factorial; reached = n } in
              let a = e_of_sum next n in
              advance_e st next;
              a
            end
            else
              let term = Q.mul term (Q.from_si 1 (i + 1)) in
              loop (i + 1) (Q.add sum term) term
          in
          loop st.index (Q.from_zs st.scaled st.factorial) (Q.from_zs z_one st.factorial))

  let ln4_series = ln_series_q q_four
  let ln4_bounds = On_bounds.ln_series q_four

  (* The series is below 4^n ln 4 by less than half a unit: rounded, not
     floored, it stays within one unit.  One MPFR logarithm and a bracket
     settle the sum more cheaply than splitting its 1.4 n terms. *)
  let ln4 =
    make (fun n ->
        decide ~r:q_four
          ~bracket:(fun () -> Brackets.ln ~scale:n q_four (n + 1))
          (fun () -> ln4_bounds n)
          (fun () -> ln4_series n)
          round_q)

  (* Logarithms and exponentials. *)

  (* The argument is rescaled by a power of 4 until its msd is 1, so that the
     series runs on a rational near 1. *)
  let rec ln x =
    let m = msd x in
    let s = 1 - m in
    if s <> 0 then
      let t = mul (of_int s) ln4 in
      let y = div x (of_q (pow4 s)) in
      add (ln y) t
    else
      make (fun n ->
          let w = 2 - min 0 n in
          let k = n + m + w in
          let a = approx x k in
          let r = Q.div (Q.from_z a) (pow4 k) in
          let c = Q.div (pow4 n) (Q.from_z a) in
          let final l = floor_q (Q.add (Q.div (Q.add l q_one) (pow4 w)) c) in
          decide ~r
            ~bracket:(fun () -> Brackets.ln ~scale:(n + w) r (n + w + 1))
            (fun () -> ln_q_bounds r (n + w))
            (fun () -> ln_q r (n + w))
            final)

  let log b x =
    let lb = ln b in
    div (ln x) lb

  (* e^z for an integer z, by repeated squaring. *)
  let rec pow_z x z =
    if Z.compare_si z 0 = 0 then one
    else if Z.compare_si z 0 < 0 then inv (pow_z x (Z.neg z))
    else
      let r = pow_z (mul x x) (Z.fdiv_q_2exp z 1) in
      if Z.sgn (Z.mod_ui z 2) = 0 then r else mul r x

  (* exp(q) = e^(floor(q) + 1) * exp(r), with -1 <= r < 0. *)
  let exp_q q =
    if Q.sgn q = 0 then one
    else
      let f1 = Z.add_ui (floor_q q) 1 in
      let r = Q.sub q (Q.from_z f1) in
      let ex = exp_neg_q r in
      mul (pow_z e f1) ex

  (* exp(x) 4^n < 1/e when approx x 0 <= approx (-n ln 4) 0 - 3 (then
     x < -n ln 4 - 1), and 0 is within one unit.

     For n <= -7 the product -n ln 4 at 0 asks ln 4 at precision
     p = 3 + floor(log4 (-n / 2)), between 3 and 10 (n >= -65536), and
     answers a nondecreasing function of that approximation.  The tests
     check that no answer of ln 4 at such a p, fresh or shifted from a
     finer one, is ever higher than an answer from a coarser cache: the
     test made again on a new product, however ln 4's cache has grown
     meanwhile, cannot hold where it failed. *)
  let far_below x n =
    let bound = approx (mul (of_int (-n)) ln4) 0 in
    le (approx x 0) (Z.sub_ui bound 3)

  (* Whether exp(x) 4^n is within one unit of floor(4^n). *)
  let near_one x n =
    let ip = Q.inv (pow4 n) in
    let u = Q.add q_one ip in
    if n > 0 then
      let k =
        if !fast_paths then
          (* g = log4 (7 / L) with L = ln ((4^n + 1) / (4^n - 1)), which is
             2 / 4^n (1 + 4^-2n / 3 + ...): g = n + log4 3.5 - ..., n plus
             0.888 (at n = 1) to 0.904; its approximation at 0, a product
             rounded to the nearest integer with an error below 0.2, is
             n + 1, and g + 1 = n + 2 is where the formula asks x.  The
             test is sound at any precision (each bound is an
             approximation of x within one unit compared with a floor of
             the logarithm at the same precision), and one digit higher it
             asks x where [exp_from_msd] does when the test fails (x of msd
             n + 3 or less): x is computed once, not once more, and so is
             every level of a nest of exponentials of small arguments
             (the test may then hold where it fails at n + 2). *)
          if !other_answers then n + 3 else n + 2
        else
          let pr = of_q (pow4 n) in
          let d = sub pr one in
          let l = ln (div (add pr one) d) in
          let g = log four (div (of_int 7) l) in
          to_precision (approx g 0) + 1
      in
      let xk = approx x k in
      let f1 = floor_q (ln_q (Q.sub q_one ip) k) in
      let f2 = floor_q (ln_q u k) in
      gt xk (Z.add_ui f1 2) && gt (Z.sub_ui f2 2) xk
    else if n >= -6 then le (approx x 0) (Z.sub_ui (decide (fun () -> ln_q_bounds u 0) (fun () -> ln_q u 0) floor_q) 2)
    else
      (* The series of ln u would need some 4^-n terms.  Its place is taken
         by the test of [far_below], which has just failed and would fail
         again (x's answer at 0 is the one cached, the product's cannot be
         higher). *)
      false

  (* Bounds, to five decimals and rounded up, of 8 / ln 4 = 5.7707801...,
     of -1 / ln 4 = -0.7213475..., and of log4 ((1 + e) / 2) = 0.4473180... *)
  let eight_over_ln4 = Q.from_si 577080 100000
  let minus_one_over_ln4 = Q.from_si (-72134) 100000
  let log4_mean_of_1_and_e = Q.from_si 44732 100000

  (* exp(x) 4^n from exp(r) 4^k1, for x of msd m and r close to x.

     t bounds log4 e^x = x / ln 4 from above: the msd puts x in
     (4^-m, 8 4^-m) when approx x m >= 1, and below -4^-m otherwise.  w is
     t, but not below -k1, so that k2 is at least 2.  Then
     k2 >= k1 + 1 + log4 e^x + log4 ((1 + e) / 2), that is
     e^x 4^(k1-k2) <= 1 / (2 (1 + e)) < 0.135; with |r - x| < 4^-k2 <= 1/4,
     r's error moves e^r 4^k1 by at most 4 (e^(1/4) - 1) 0.135 < 0.16. *)
  let exp_from_msd x n m =
    let c = if Z.compare_si (approx x m) 1 >= 0 then eight_over_ln4 else minus_one_over_ln4 in
    let t = Q.div c (pow4 m) in
    let k1 = max 0 (n + 1) in
    let w = max_q (Q.from_si (-k1) 1) t in
    let k2 = max 1 (max m (k1 + 1 + to_precision (ceil_q (Q.add w log4_mean_of_1_and_e)))) in
    let p2 = pow4 k2 in
    let r = Q.div (Q.from_z (approx x k2)) p2 in
    let ek = approx (exp_q r) k1 in
    (* ek is within 1.16 of e^x 4^k1 (one unit, and the error of r), so
       ek / 4^(k1-n) is within 0.3 of e^x 4^n and its nearest integer within
       one unit.  (Lowering it by 1 and taking the ceiling could miss by
       1.3.) *)
    if Z.sgn ek <= 0 then z_zero else round_q (Q.div (Q.from_z ek) (pow4 (k1 - n)))

  (* exp(x) 4^n from one MPFR exponential, within one unit but not always
     the integer of [exp_from_msd] (see Creal.other_answers): for x of msd
     m, t as in [exp_from_msd] and h = max 0 (n + ceil t), e^x 4^n < 4^h.
     With r = approx x (h + 3) / 4^(h+3), |e^x - e^r| 4^n < 4^h 1.016
     4^-(h+3) < 0.016; MPFR's e^r at 2h + 8 bits is within 2^-7 1.016 of
     e^r 4^n, and the nearest integer of the result within
     1/2 + 0.016 + 0.008 of e^x 4^n.  For |x| beyond 8 4^12, an r that
     MPFR's exponents would not hold, or a result of 2^30 bits or more,
     [exp_from_msd]. *)
  let exp_from_mpfr x n m =
    let from_msd () = exp_from_msd x n m in
    if m < -12 then from_msd ()
    else
      let c = if Z.compare_si (approx x m) 1 >= 0 then eight_over_ln4 else minus_one_over_ln4 in
      let h = max 0 (n + to_precision (ceil_q (Q.div c (pow4 m)))) in
      let k = h + 3 in
      (* beyond 2^30 bits, MPFR's precisions may end before the result's *)
      if h > 1 lsl 29 then from_msd ()
      else
        match Brackets.exp_nearest (approx x k) ~k ~n ~prec:((2 * h) + 8) with
        | Some v -> v
        | None -> from_msd ()

  let exp x =
    make (fun n ->
        (* For n > 0 the test of [near_one] holds only for |x| < 4^-n (its
           approximation at n + 2 below 14 in magnitude).  An approximation
           above 1 in magnitude at a low precision j <= n puts |x| above
           4^-j and rules the test out without asking x at n + 2, below the
           precision that [exp_from_msd] asks: x would be computed twice,
           and every level of a nest of exponentials once more than the
           level above. *)
        let beyond_shortcut () = !fast_paths && n > 0 && Z.compare_si (Z.abs (approx x (min n 8))) 2 >= 0 in
        (* Said first, so that e^-x is never built by repeated squaring. *)
        if far_below x n then z_zero
        else if (not (beyond_shortcut ())) && near_one x n then approx_q q_one n
        else
          (* An argument below 4^-max(n,0) / 8 in magnitude (a real equal to
             0 among them, whose msd search would not end) leaves exp(x)
             within one unit of 4^n. *)
          match msd_below (max n 0 + 3) x with
          | None -> approx_q q_one n
          | Some m -> if !fast_paths && !other_answers then exp_from_mpfr x n m else exp_from_msd x n m)

  (* x^(p/q), q >= 1, p <> 0, from one integer root at each precision (see
     Roots): 0 for an x too small to tell from 0; the inverse of x^(-p/q)
     for p < 0 (a division of the result's size, where the root itself would
     divide q times the result's bits).  [outside] names the operation whose
     domain a negative x is outside of, if any. *)
  let rec root_q ?outside x p q =
    if Z.sgn p < 0 then inv (root_q ?outside x (Z.neg p) q)
    else
      make (fun n ->
          match msd_below (Roots.zero_limit ~n p q) x with
          | None -> z_zero
          | Some m ->
              let k = Roots.precision ~m ~n p q in
              let a = approx x k in
              (match outside with Some name when Z.sgn a < 0 -> invalid_arg name | _ -> ());
              Roots.scaled_root a ~k ~n p q)

  let root x k =
    if k < 1 then invalid_arg "Creal.root"
    else if k = 1 then x
    else root_q ?outside:(if k land 1 = 0 then Some "Creal.root" else None) x z_one (Z.from_int k)

  let cbrt x = root x 3

  (* A rational exponent of small terms takes the integer root, after the
     digit search that ln x makes at the call. *)
  let pow x y =
    match rational y with
    | Some r when !fast_paths && Roots.small_exponent (Q.get_num r) (Q.get_den r) ->
        ignore (msd x);
        root_q ~outside:"Creal.ln" x (Q.get_num r) (Q.get_den r)
    | _ ->
        let lx = ln x in
        exp (mul y lx)

  (* Hyperbolic functions and their inverses. *)

  (* As written: two exponentials and a division. *)
  let by_formula combine x =
    let en = exp (neg x) in
    div (combine (exp x) en) two

  (* combine (E, 1/E) / 2 with E = e^x, or with E = e^-x where x's
     approximation at 0 is negative (both are the same real for any x):
     one exponential, E > 1/e, whose digit search ends at once.  At n, with
     k = n + 3, E is asked first at the higher of k and the precision its
     inverse asks of it (k + 2 msd E + 1), so that it is computed once; b
     and i, E and 1/E at k, are within one unit each, and (b ± i) / 128 is
     within 1/64 of the result times 4^n: rounded, within one unit. *)
  let hyperbolic combine sign x =
    let from e =
      let ie = inv e in
      make (fun n ->
          let k = n + 3 in
          ignore (approx e (max k (k + (2 * msd e) + 1)));
          let b = approx e k in
          let i = approx ie k in
          Z.fdiv_q_2exp (Z.add_ui (combine b i) 64) 7)
    in
    let up = from (exp x) and down = sign (from (exp (neg x))) in
    make (fun n -> approx (if Z.sgn (approx x 0) >= 0 then up else down) n)

  let sinh x = if !fast_paths then hyperbolic Z.sub neg x else by_formula sub x
  let cosh x = if !fast_paths then hyperbolic Z.add Fun.id x else by_formula add x

  (* 16 times 0.6932, a bound of ln 2 = 0.69314... from above, times 10^4:
     (|a| - 1) 10^4 > 110912 n means (|a| - 1) / 16 > 0.6932 n. *)
  let sixteen_ln2 = Z.from_int 110912

  (* tanh x = 1 - 2 / (e^2x + 1).  At n >= 0, where |x| > 0.6932 n (from x's
     approximation a at 2, |x| > (|a| - 1) / 16) the second term is below
     2 e^-2|x| 4^n < 2 units, and sign(x) (4^n - 1) is within one unit
     without any exponential; otherwise it takes the inverse v of e^2x + 1
     at n + 2: 4^n - round (approx v (n + 2) / 8) is within 1/8 + 1/2.  At
     n < 0, 0 is within one unit. *)
  let tanh_from_inverse x =
    let v = inv (add (exp (add x x)) one) in
    make (fun n ->
        if n < 0 then z_zero
        else
          let a = approx x 2 in
          let p = Z.mul_2exp z_one (2 * n) in
          if gt (Z.mul_ui (Z.sub_ui (Z.abs a) 1) 10000) (Z.mul_ui sixteen_ln2 n) then
            let r = Z.sub_ui p 1 in
            if Z.sgn a < 0 then Z.neg r else r
          else Z.sub p (Z.fdiv_q_2exp (Z.add_ui (approx v (n + 2)) 4) 3))

  let tanh x =
    if !fast_paths then tanh_from_inverse x
    else
      let c = cosh x in
      div (sinh x) c

  let arcsinh x = sharing x (fun x -> ln (add x (sqrt (add (mul x x) one))))
  let arccosh x = sharing x (fun x -> ln (add x (sqrt (sub (mul x x) one))))

  let arctanh x =
    sharing x (fun x ->
        let d = sub one x in
        div (ln (div (add one x) d)) two)

  (* Circular functions. *)

  (* 4^n as an integer; 0 is within one unit of it when n < 0. *)
  let pow4_int n = if n >= 0 then Z.mul_2exp z_one (2 * n) else z_zero

  (* [shared]: see Brackets.shared_sine. *)
  let sin_of ?shared x =
    let q = Z.sub_ui (approx (div x pi) 0) 1 in
    (* sin x = (-1)^q sin y, with y strictly between 0 and 2 pi. *)
    let y = if Z.compare_si q 0 = 0 then x else sub x (mul (of_z q) pi) in
    let sign v = if is_even q then v else Z.neg v in
    make (fun n ->
        let k = max 2 (n + 2) in
        let h = approx half_pi k in
        let h2 = Z.mul_2exp h 1 in
        let h3 = Z.mul_ui h 3 in
        let h4 = Z.mul_2exp h 2 in
        let a = approx y k in
        if
          between z_zero a z_one
          || between (Z.sub_ui h4 4) a (Z.add_ui h4 4)
          || between (Z.sub_ui h2 2) a (Z.add_ui h2 2)
        then z_zero
        else if between (Z.sub_ui h 1) a (Z.add_ui h 1) then sign (pow4_int n)
        else if between (Z.sub_ui h3 3) a (Z.add_ui h3 3) then sign (Z.neg (pow4_int n))
        else
          let r = Q.from_zs a (Z.ui_pow_ui 4 k) in
          let c = pow4 (n - k) in
          let sixteen = Q.from_si 16 1 in
          let final s =
            if between z_two a (Z.sub_ui h 2) || between (Z.add_ui h 2) a (Z.sub_ui h2 3) then
              floor_q (Q.add (Q.div (Q.add s q_one) sixteen) c)
            else ceil_q (Q.sub (Q.div (Q.sub s q_one) sixteen) c)
          in
          sign
            (decide ~r
               ~bracket:(fun () -> Brackets.sin ?shared r (n + 2))
               (fun () -> On_bounds.sin r (n + 2))
               (fun () -> sin_series_q r (n + 2))
               final))

  let sin x = sin_of x
  let cos x = sin (sub half_pi x)

  (* The sine and the cosine take their MPFR sines from one where they can
     (see Brackets.shared_sine). *)
  let tan x =
    sharing x (fun x ->
        let shared = Brackets.shared_sine () in
        let c = sin_of ~shared (sub half_pi x) in
        div (sin_of ~shared x) c)

  (* The arctangent for arguments of magnitude at most about 1. *)
  let arctan_small x =
    make (fun n ->
        let k = max 0 (n + 1) in
        let a = approx x k in
        if Z.compare_si a 0 = 0 then z_zero
        else
          let r = Q.from_zs a (Z.ui_pow_ui 4 k) in
          (* 4^(n+k) / (4^2k + a^2 + a) bounds the change of arctan over the
             unit of a, times 4^n.  4^2k is 4^(2n+2) when k = n + 1; below
             precision -1, k is 0 and 4^(2n+2) would make the bound 4^-(n+2)
             for a = -1. *)
          let c = Q.div (pow4 (n + k)) (Q.add (pow4 (2 * k)) (Q.from_z (Z.add (Z.mul a a) a))) in
          let final s = floor_q (Q.add (Q.div (Q.add s q_one) q_four) c) in
          decide ~r
            ~bracket:(fun () -> Brackets.arctan r (n + 1))
            (fun () -> On_bounds.arctan r (n + 1))
            (fun () -> arctan_series_q r (n + 1))
            final)

  (* Beyond 1 the reciprocal is used, and near the unit boundary the
     double-angle form with d = (1 - x^2) / 2x = cot 2 arctan x.  The
     approximation a of x at precision 1 chooses: |a| <= 2 (|x| < 3/4) the
     series on x, |a| >= 6 (|x| > 5/4) the series on 1/x, and the double angle
     for 3 <= |a| <= 5 (1/2 < |x| < 3/2, so |d| < 3/4).  Taking the double
     angle only at |a| = 4 left the series to run on arguments within a hair of
     1 (a = 3 for 1 - 2^-40, a = -5 or 5 for their reciprocals), where it needs
     about 1/(1 - |x|) terms. *)
  let arctan x =
    let a = approx x 1 in
    let h = half_pi in
    let d () =
      let tx = mul two x in
      div (sub one (mul x x)) tx
    in
    if Z.compare_si a (-5) < 0 then neg (add h (arctan_small (inv x)))
    else if Z.compare_si a (-3) <= 0 then div (neg (add h (arctan_small (d ())))) two
    else if Z.compare_si a 5 > 0 then sub h (arctan_small (inv x))
    else if Z.compare_si a 3 >= 0 then div (sub h (arctan_small (d ()))) two
    else arctan_small x

  (* arctan (x / sqrt (1 - x^2)) near 0, arctan (sqrt (1 - x^2) / x) near ±1. *)
  let arcsin_near_zero x = sharing x (fun x -> arctan (div x (sqrt (sub one (mul x x)))))
  let arcsin_near_one x = sharing x (fun x -> arctan (div (sqrt (sub one (mul x x))) x))

  let arcsin x =
    let a = approx x 1 in
    if Z.compare (Z.abs a) z_two <= 0 then arcsin_near_zero x
    else if Z.compare_si a 2 > 0 then sub half_pi (arcsin_near_one x)
    else sub (neg half_pi) (arcsin_near_one x)

  let arccos x =
    let a = approx x 1 in
    if Z.compare (Z.abs a) z_two <= 0 then sub half_pi (arcsin_near_zero x)
    else if Z.compare_si a 2 > 0 then arcsin_near_one x
    else add pi (arcsin_near_one x)

  (* The arctangent of 1/k.  The series needs |k| > 1 to converge in
     reasonable time: 1 and -1 go through [arctan]. *)
  let arctan_reciprocal k = if k = 1 || k = -1 then arctan (of_int k) else arctan_reciprocal_series k
end
