(* Exact reals.  A real is known by a function that approximates it at any
   base-4 precision n: an integer a with |a - x * 4^n| < 1.  Each real keeps
   the most precise approximation it has computed and answers coarser
   requests by shifting it. *)

module Z = Numbra.Z
module Q = Numbra.Q

type t = {
  mutable cache : (int * Z.t) option;  (* best (precision, approximation) *)
  mutable msd_cache : int option;  (* most significant digit, once known *)
  approx_fn : int -> Z.t;
}

let make f = { cache = None; msd_cache = None; approx_fn = f }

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
   anything is computed.  Below [lowest_precision], a request is answered from the
   approximation at [lowest_precision], shifted (see [approx]), so that no
   precision arithmetic overflows and no 4^-n is built for a huge -n. *)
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

let floor_q q = Z.fdiv_q (Q.get_num q) (Q.get_den q)
let ceil_q q = Z.cdiv_q (Q.get_num q) (Q.get_den q)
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

(* Approximation with memoisation.  A request below [lowest_precision] is
   the approximation there, shifted: floor(a / 4^k) of an integer a within
   one unit of y 4^k is within one unit of y, so the bound holds (it is 0 or
   -1 unless x is astronomically large). *)

let rec approx x n =
  if n > max_precision then raise Out_of_memory
  else if n < lowest_precision then scale4 (approx x lowest_precision) (lowest_precision - n)
  else
    match x.cache with
    | Some (p, a) when n <= p -> scale4 a (p - n)
    | _ ->
        let r = x.approx_fn n in
        x.cache <- Some (n, r);
        r

let above_one x n = Z.compare_si (Z.abs (approx x n)) 1 > 0

(* The test of [above_one] at a precision n <= p that the cache (p, a)
   answers.  It holds on an upward-closed set of n: the cached integer is
   shifted right by 2(p - n) bits rounding toward minus infinity, so the
   magnitude of the approximation never shrinks as n grows. *)
let cached_above p a n = Z.compare_si (Z.abs (scale4 a (p - n))) 1 > 0

(* The least n in [lo, hi] where [test] holds, [test] being upward-closed and
   holding at hi. *)
let rec least test lo hi =
  if lo >= hi then hi
  else
    let mid = lo + ((hi - lo) / 2) in
    if test mid then least test lo mid else least test (mid + 1) hi

(* The position of the most significant digit: scanning down from 0 while
   the approximation exceeds 1 in magnitude, or up from 1 until it does.
   The upward scan stops at [limit] when one is given.

   While the scan stays at precisions the cache answers, it sees fixed
   values with an upward-closed test: the answer is then found by
   bisection, and it is the one the step-by-step scan would give. *)
let msd_search limit x =
  if above_one x 0 then
    match x.cache with
    | Some (p, a) when p >= 0 ->
        (* The least n <= 0 where the test holds: gallop down to a failing
           -step, then bisect. *)
        let test = cached_above p a in
        let rec gallop step = if test (-step) then gallop (2 * step) else step in
        let step = gallop 1 in
        least test (-step + 1) (-(step / 2))
    | _ ->
        (* Not reached: approximating at 0 left a cache at 0 or above. *)
        let rec down n = if above_one x n then down (n - 1) else n + 1 in
        down (-1)
  else
    let stop n = match limit with Some l -> n >= l | None -> false in
    let rec up n = if stop n then n else if above_one x n then n else up (n + 1) in
    match x.cache with
    | Some (p, a) when p >= 1 ->
        let top = match limit with Some l -> min p (max 1 l - 1) | None -> p in
        if top >= 1 && cached_above p a top then least (cached_above p a) 1 top else up (top + 1)
    | _ -> up 1

let msd x =
  match x.msd_cache with
  | Some m -> m
  | None ->
      let m = msd_search None x in
      x.msd_cache <- Some m;
      m

let msd_bounded limit x = msd_search (Some limit) x

(* Numeric conversions. *)

let of_z z =
  { cache = Some (0, z); msd_cache = None; approx_fn = (fun n -> approx_q (Q.from_z z) n) }

let of_int i = of_z (Z.from_int i)
let of_q q = make (fun n -> approx_q q n)
let of_float f = of_q (Q.from_float f)
let to_q x n =
  let a = approx x n in
  if Z.sgn a = 0 then q_zero else Q.div (Q.from_z a) (pow4 n)
let to_float x n = Q.to_float (to_q x n)

let zero = of_int 0
let one = of_int 1
let two = of_int 2
let four = of_int 4

(* Ring operations. *)

let add x y =
  make (fun n ->
      let b = approx y (n + 1) in
      let a = approx x (n + 1) in
      Z.fdiv_q_2exp (Z.add_ui (Z.add a b) 2) 2)

let neg x =
  let cache = match x.cache with None -> None | Some (p, a) -> Some (p, Z.neg a) in
  { cache; msd_cache = x.msd_cache; approx_fn = (fun n -> Z.neg (approx x n)) }

let sub x y = add x (neg y)
let abs x = make (fun n -> Z.abs (approx x n))

(* Each factor is asked only for the precision that the other's magnitude
   requires; the bounded search keeps a tiny factor from a long scan. *)
let mul x y =
  make (fun n ->
      let h = (n + 2) / 2 in
      let my = msd_bounded (n + 3 - h) y in
      let mx = msd_bounded (n + 3 - h) x in
      let px = max (n - my + 3) h in
      let py = max (n - mx + 3) h in
      let a = approx x px in
      let b = approx y py in
      let s = px + py - n in
      round_q (div_pow4 (Z.add_ui (Z.mul a b) 1) s))

let inv x =
  make (fun n ->
      let m = msd x in
      if n <= -m then z_zero
      else
        let k = n + (2 * m) + 1 in
        let a = approx x k in
        let r = Q.div (pow4 (n + k)) (Q.from_z a) in
        (* r is within 4/15 of 4^n / x (|a| > 4^(n+m+1) - 1); rounding keeps
           the result within one unit, where rounding away from zero (ceil
           for a > 1, floor otherwise) could miss by up to 1.27. *)
        round_q r)

let div x y =
  let iy = inv y in
  mul x iy

let rec pow_int x k =
  if k = 0 then one
  else if k = min_int then inv (mul (pow_int x max_int) x) (* -min_int overflows *)
  else if k < 0 then inv (pow_int x (-k))
  else
    let r = pow_int (mul x x) (k / 2) in
    if k mod 2 = 0 then r else mul r x

let sqrt x =
  make (fun n ->
      let a = approx x (2 * n) in
      if Z.sgn a < 0 then invalid_arg "Creal.sqrt" else Z.sqrt a)

(* Comparisons: raise the precision until the unit intervals around the two
   approximations separate. *)

let separate a b = le (Z.add_ui a 1) (Z.sub_ui b 1)

let compare x y =
  let rec loop n =
    let a = approx x n in
    let b = approx y n in
    if separate a b then -1 else if separate b a then 1 else loop (n + 1)
  in
  loop 0

let compare_within k x y =
  (* The last precision tested, k + 3, must be one an approximation can
     have. *)
  if k > max_precision - 3 then raise Out_of_memory;
  let rec loop n =
    let a = approx x n in
    let b = approx y n in
    if separate a b then -1
    else if separate b a then 1
    else if n <= k + 2 then loop (n + 1)
    else 0
  in
  loop 0

(* Series over rationals. *)

(* x0 - f(0) + f(1) - ..., each term computed from the previous one, until a
   term falls below 4^-n; the sum is returned times 4^n, unrounded. *)
let alternating_sum x0 f n =
  let eps = pow4 (-n) in
  let rec loop sum i previous =
    let t = f i previous in
    if Q.cmp (abs_q t) eps < 0 then sum
    else
      let sum = if i mod 2 = 0 then Q.sub sum t else Q.add sum t in
      loop sum (i + 1) t
  in
  Q.div (loop x0 0 x0) eps

let arctan_series_q q n =
  let q2 = Q.mul q q in
  alternating_sum q (fun i t -> Q.mul (Q.mul t q2) (Q.from_si ((2 * i) + 1) ((2 * i) + 3))) n

let rec sin_series_q q n =
  if Q.cmp q q_zero < 0 then Q.neg (sin_series_q (Q.neg q) n)
  else
    let q2 = Q.mul q q in
    alternating_sum q
      (fun i t -> Q.mul (Q.mul (Q.mul t q2) (Q.from_si 1 ((2 * i) + 2))) (Q.from_si 1 ((2 * i) + 3)))
      n

(* For q > 1: 4^n ln q from ln q = 2 (y + y^3/3 + y^5/5 + ...), y = (q-1)/(q+1);
   the tail after a term t is below t / (1 - y^2).  The loop stops when that
   bound falls below 4^-(n+1), one base-4 digit beyond the unit: the sum is
   doubled, so the result is below 4^n ln q by less than half a unit (a stop
   at 4^-n left up to two units). *)
let ln_series_q q =
  let y = Q.div (Q.sub q q_one) (Q.add q q_one) in
  let y2 = Q.mul y y in
  let d = Q.sub q_one y2 in
  fun n ->
    let eps = pow4 (-n) in
    let stop = pow4 (-(n + 1)) in
    let rec loop sum i power =
      let power = Q.mul power y2 in
      let t = Q.mul power (Q.from_si 1 (i + 2)) in
      if Q.cmp (Q.div t d) stop < 0 then Q.mul q_two sum else loop (Q.add sum t) (i + 2) power
    in
    Q.div (loop y 1 y) eps

(* A function from a precision n to a rational close to 4^n ln q. *)
let rec ln_q q =
  if Q.cmp q q_zero <= 0 then invalid_arg "Creal.ln"
  else if Q.cmp q q_one < 0 then
    let g = ln_q (Q.inv q) in
    fun n -> Q.neg (g n)
  else if Q.cmp q q_one = 0 then fun _ -> q_zero
  else ln_series_q q

(* The same series on fixed-point intervals (see Bounds): each returns
   rational bounds of the exact series value, or raises Bounds.Undecided.
   The working precision keeps enough guard bits for the rounding errors
   of a few thousand terms. *)

let work_bits n = (2 * max n 0) + 128

let bounds_over_eps bits sum eps =
  let lo, hi = Bounds.to_q bits sum in
  (Q.div lo eps, Q.div hi eps)

(* [alternating_sum] for f (i, t) = t * c * p / d, with (p, d) = [ratio i],
   a rational c >= 0 and host integers p >= 0, d > 0. *)
let alternating_sum_bounds x0 c ratio n =
  let bits = work_bits n in
  let eps = pow4 (-n) in
  let limit = Bounds.of_q bits eps in
  let c = Bounds.of_q bits c in
  let rec loop sum i previous =
    let p, d = ratio i in
    let t = Bounds.scale_int (Bounds.mul_nonneg bits previous c) p d in
    if Bounds.abs_below t limit then sum
    else loop (if i mod 2 = 0 then Bounds.sub sum t else Bounds.add sum t) (i + 1) t
  in
  let x0 = Bounds.of_q bits x0 in
  bounds_over_eps bits (loop x0 0 x0) eps

let neg_bounds (lo, hi) = (Q.neg hi, Q.neg lo)

let arctan_series_bounds q n =
  alternating_sum_bounds q (Q.mul q q) (fun i -> ((2 * i) + 1, (2 * i) + 3)) n

let rec sin_series_bounds q n =
  if Q.cmp q q_zero < 0 then neg_bounds (sin_series_bounds (Q.neg q) n)
  else alternating_sum_bounds q (Q.mul q q) (fun i -> (1, ((2 * i) + 2) * ((2 * i) + 3))) n

let ln_series_bounds q =
  let y = Q.div (Q.sub q q_one) (Q.add q q_one) in
  let y2 = Q.mul y y in
  let d = Q.sub q_one y2 in
  fun n ->
    let bits = work_bits n in
    let eps = pow4 (-n) in
    (* t / d < 4^-(n+1), that is t < 4^-(n+1) * d, as d > 0 *)
    let limit = Bounds.of_q bits (Q.mul (pow4 (-(n + 1))) d) in
    let y2 = Bounds.of_q bits y2 in
    let rec loop sum i power =
      let power = Bounds.mul_nonneg bits power y2 in
      let t = Bounds.scale_int power 1 (i + 2) in
      if Bounds.below t limit then Bounds.scale_int sum 2 1 else loop (Bounds.add sum t) (i + 2) power
    in
    let y = Bounds.of_q bits y in
    bounds_over_eps bits (loop y 1 y) eps

let rec ln_q_bounds q =
  if Q.cmp q q_zero <= 0 then invalid_arg "Creal.ln"
  else if Q.cmp q q_one < 0 then
    let g = ln_q_bounds (Q.inv q) in
    fun n -> neg_bounds (g n)
  else if Q.cmp q q_one = 0 then fun _ -> (q_zero, q_zero)
  else ln_series_bounds q

(* Off, every series runs on exact rationals only (for tests that compare
   the two ways). *)
let series_on_bounds = ref true

(* [final v] for the exact series value v, where [final] is nondecreasing
   and integer-valued: taken from the bounds of v when both ends give the
   same integer, otherwise from the exact rationals. *)
let decide bounds exact final =
  match if !series_on_bounds then bounds () else raise Bounds.Undecided with
  | exception Bounds.Undecided -> final (exact ())
  | lo, hi ->
      let v = final lo in
      if Z.equal v (final hi) then v else final (exact ())

(* exp(-|q|), for |q| <= 1.  The series is summed at precision n + 1, one
   base-4 digit beyond the unit, so that it is within a quarter unit of
   exp(-|q|) 4^n once divided by 4, and then rounded.  (Summed at n and
   floored, it could miss by almost two units; the product in [exp_q]
   absorbed most of that, but this real keeps the bound itself.) *)
let exp_neg_q q =
  let a = abs_q q in
  make (fun n ->
      decide
        (fun () -> alternating_sum_bounds q_one a (fun i -> (1, i + 1)) (n + 1))
        (fun () -> alternating_sum q_one (fun i t -> Q.mul (Q.mul t a) (Q.from_si 1 (i + 1))) (n + 1))
        (fun v -> round_q (Q.div v q_four)))

(* The arctangent of 1/k: 1/k - 1/(3k^3) + 1/(5k^5) - ...  The sum stops at
   the first term below 4^-(n+1), one base-4 digit beyond the unit, so that
   it is within a quarter unit of the series, and is rounded.  (A stop at
   4^-n, floored, could miss by almost two units: arctan(1/5) at 400.) *)
let arctan_reciprocal_series k =
  (* 1/k with the sign in the numerator: [Q.from_si] reads a negative
     denominator as an unsigned word, and -k overflows for min_int. *)
  let a = if k >= 0 then Q.from_si 1 k else Q.from_zs (Z.from_int (-1)) (Z.neg (Z.from_int k)) in
  let a2 = Q.mul a a in
  make (fun n ->
      let stop = pow4 (-(n + 1)) in
      let rec loop sum adding i power =
        let power = Q.mul power a2 in
        let t = Q.mul power (Q.from_si 1 (i + 2)) in
        if Q.cmp (abs_q t) stop < 0 then sum
        else loop (if adding then Q.add sum t else Q.sub sum t) (not adding) (i + 2) power
      in
      round_q (Q.mul (loop a false 1 a) (pow4 n)))

(* Constants: pi by Machin-like formula over three small arctangents. *)

let pi =
  let a239 = arctan_reciprocal_series 239 in
  let m20 = mul (of_int 20) a239 in
  let a57 = arctan_reciprocal_series 57 in
  let m32 = mul (of_int 32) a57 in
  let a18 = arctan_reciprocal_series 18 in
  let m48 = mul (of_int 48) a18 in
  sub (add m48 m32) m20

let half_pi = div pi two

(* The series of e, 2 + 1/2! + 1/3! + ..., shared by every request: it only
   moves forward.  A request at n sums until the tail bound term/index falls
   to 4^-(n+1), one base-4 digit beyond the unit, and answers
   floor(sum 4^n + 1/4): the sum is below e 4^n by less than a quarter unit,
   so the result is within one unit.  (A stop at 4^-n, floored, could miss by
   almost two units.)  The initial sum 2 is good for precision -1. *)
type e_state = {
  mutable index : int;
  mutable sum : Q.t;
  mutable term : Q.t;  (* 1/index! *)
  mutable reached : int;  (* the precision [sum] is good for *)
}

let e_state = { index = 1; sum = q_two; term = q_one; reached = -1 }

let q_quarter = Q.from_si 1 4
let e_of_sum sum n = floor_q (Q.add (Q.mul sum (pow4 n)) q_quarter)

let e =
  make (fun n ->
      let st = e_state in
      if n <= st.reached then e_of_sum st.sum n
      else
        let stop = pow4 (-(n + 1)) in
        let rec loop i sum term =
          if Q.cmp (Q.mul term (Q.from_si 1 i)) stop <= 0 then begin
            st.index <- i;
            st.sum <- sum;
            st.term <- term;
            st.reached <- n;
            e_of_sum sum n
          end
          else
            let term = Q.mul term (Q.from_si 1 (i + 1)) in
            loop (i + 1) (Q.add sum term) term
        in
        loop st.index st.sum st.term)

let ln4_series = ln_series_q q_four
let ln4_bounds = ln_series_bounds q_four
(* The series is below 4^n ln 4 by less than half a unit: rounded, not
   floored, it stays within one unit. *)
let ln4 = make (fun n -> decide (fun () -> ln4_bounds n) (fun () -> ln4_series n) round_q)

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
        decide (fun () -> ln_q_bounds r (n + w)) (fun () -> ln_q r (n + w)) final)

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

(* The msd of x when it lies below [limit]; None when the approximations
   below [limit] are all within 1 of 0 (then |x| < 2 * 4^-(limit-1)). *)
let msd_below limit x =
  match x.msd_cache with
  | Some m -> Some m
  | None ->
      let m = msd_bounded limit x in
      if m >= limit then None
      else begin
        x.msd_cache <- Some m;
        Some m
      end

let exp x =
  make (fun n ->
      (* Far below -n ln 4 (approx x 0 <= approx (-n ln 4) 0 - 3 gives
         x < -n ln 4 - 1), exp(x) 4^n < 1/e and 0 is within one unit: said
         first, so that e^-x is never built by repeated squaring. *)
      if le (approx x 0) (Z.sub_ui (approx (mul (of_int (-n)) ln4) 0) 3) then z_zero
      else
      let p = pow4 n in
      let pr = of_q p in
      let ip = Q.inv p in
      let u = Q.add q_one ip in
      (* Is exp(x) 4^n within one unit of floor(4^n)? *)
      let shortcut =
        if n > 0 then begin
          let d = sub pr one in
          let l = ln (div (add pr one) d) in
          let g = log four (div (of_int 7) l) in
          let k = to_precision (approx g 0) + 1 in
          let xk = approx x k in
          let f1 = floor_q (ln_q (Q.sub q_one ip) k) in
          let f2 = floor_q (ln_q u k) in
          gt xk (Z.add_ui f1 2) && gt (Z.sub_ui f2 2) xk
        end
        else if n >= -6 then
          le (approx x 0) (Z.sub_ui (decide (fun () -> ln_q_bounds u 0) (fun () -> ln_q u 0) floor_q) 2)
        else
          (* Here the series of ln u would need some 4^-n terms; a bound
             below -n ln 4 serves instead: approx x 0 <= bound - 2 gives
             x < -n ln 4 - 1, so exp(x) 4^n < 1/e and 0 = floor(4^n) is
             within one unit. *)
          let bound = Z.sub_ui (approx (mul (of_int (-n)) ln4) 0) 1 in
          le (approx x 0) (Z.sub_ui bound 2)
      in
      if shortcut then approx_q q_one n
      else
        (* An argument below 4^-max(n,0) / 8 in magnitude (a real equal to 0
           among them, whose msd search would not end) leaves exp(x) within
           one unit of 4^n. *)
        match msd_below (max n 0 + 3) x with
        | None -> approx_q q_one n
        | Some m ->
            let c =
              if Z.compare_si (approx x m) 1 >= 0 then Q.from_si 577080 100000
              else Q.from_si (-72134) 100000
            in
            let t = Q.div c (pow4 m) in
            let k1 = max 0 (n + 1) in
            let w = max_q (Q.from_si (-k1) 1) t in
            let k2 = max 1 (max m (k1 + 1 + to_precision (ceil_q (Q.add w (Q.from_si 44732 100000))))) in
            let p2 = pow4 k2 in
            let r = Q.div (Q.from_z (approx x k2)) p2 in
            let ek = approx (exp_q r) k1 in
            (* ek is within 1.18 of e^x 4^k1 (one unit, and e^x 4^-1.44 for
               the error of r), so ek / 4^(k1-n) is within 0.3 of e^x 4^n
               and its nearest integer within one unit.  (Lowering it by 1
               and taking the ceiling could miss by 1.3.) *)
            if Z.sgn ek <= 0 then z_zero else round_q (Q.div (Q.from_z ek) (pow4 (k1 - n))))

let pow x y =
  let lx = ln x in
  exp (mul y lx)

(* Hyperbolic functions and their inverses. *)

let sinh x =
  let en = exp (neg x) in
  div (sub (exp x) en) two

let cosh x =
  let en = exp (neg x) in
  div (add (exp x) en) two

let tanh x =
  let c = cosh x in
  div (sinh x) c

let arcsinh x = ln (add x (sqrt (add (mul x x) one)))
let arccosh x = ln (add x (sqrt (sub (mul x x) one)))

let arctanh x =
  let d = sub one x in
  div (ln (div (add one x) d)) two

(* Circular functions. *)

(* 4^n as an integer; 0 is within one unit of it when n < 0. *)
let pow4_int n = if n >= 0 then Z.mul_2exp z_one (2 * n) else z_zero

let sin x =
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
        sign (decide (fun () -> sin_series_bounds r (n + 2)) (fun () -> sin_series_q r (n + 2)) final))

let cos x = sin (sub half_pi x)

let tan x =
  let c = cos x in
  div (sin x) c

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
        decide (fun () -> arctan_series_bounds r (n + 1)) (fun () -> arctan_series_q r (n + 1)) final)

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
let arcsin_near_zero x = arctan (div x (sqrt (sub one (mul x x))))
let arcsin_near_one x = arctan (div (sqrt (sub one (mul x x))) x)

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

(* Text conversion. *)

(* The blanks that the integer reader skips, wherever they stand. *)
let is_blank c = c = ' ' || c = '\t' || c = '\n' || c = '\011' || c = '\012' || c = '\r'

let of_string s b =
  try
    match String.index_opt s '.' with
    | Some i ->
        (* The fraction's digits: its characters other than blanks, which
           the integer reader skips too (so "1.5 " is 15/10, not 15/100). *)
        let f = ref 0 in
        String.iteri (fun j c -> if j > i && not (is_blank c) then incr f) s;
        let f = !f in
        let d = Z.ui_pow_ui b f in
        let n = Z.from_string_base b (String.sub s 0 i ^ String.sub s (i + 1) (String.length s - i - 1)) in
        (* Base 0 with a fraction part gives the denominator 0^f = 0. *)
        if Z.sgn d = 0 then invalid_arg "Creal.of_string";
        of_q (Q.from_zs n d)
    | None -> of_z (Z.from_string_base b s)
  with Invalid_argument _ -> invalid_arg "Creal.of_string"

(* floor(|x| 10^d), from approximations of x: at precision k, with
   a = approx x k, |x| 10^d lies strictly between (|a| - 1) 10^d / 4^k and
   (|a| + 1) 10^d / 4^k (and is not negative), and the floor is decided when
   that interval holds no integer.  The first precision carries two guard
   digits; while undecided, 8, 16, 32, ... more base-4 digits are asked, up to
   k0 + 64 more.  An interval still undecided there holds one integer, which
   |x| 10^d is within 2 10^d / 4^(2 k0 + 64) of: |x| is then a d-digit decimal,
   or lies below one by less than 10^-(2d+42), and that decimal is the answer.
   Answers also the sign of the last approximation. *)
let truncated_digits x d =
  let k0 = int_of_float (ceil (float_of_int (d + 2) *. Stdlib.log 10.0 /. Stdlib.log 4.0)) in
  let p10 = Z.ui_pow_ui 10 d in
  let rec attempt guard =
    let k = k0 + guard in
    let signed = approx x k in
    let a = Z.abs signed in
    let p4 = Z.mul_2exp z_one (2 * k) in
    let low = Z.fdiv_q (Z.mul p10 (Z.max z_zero (Z.sub_ui a 1))) p4 in
    let decided = Z.compare (Z.mul (Z.add_ui a 1) p10) (Z.mul (Z.add_ui low 1) p4) <= 0 in
    if decided then (low, signed)
    else if guard >= k0 + 64 then (Z.add_ui low 1, signed)
    else attempt (if guard = 0 then 8 else min (2 * guard) (k0 + 64))
  in
  let digits, a = attempt 0 in
  (Z.sgn a, digits)

(* The sign of x's approximation, the integer part of |x| and d digits of its
   fraction, truncated. *)
let decimal_parts x d =
  if d < 0 then invalid_arg "Creal.to_string";
  (* More digits than a precision can have. *)
  if d > max_precision / 2 then raise Out_of_memory;
  let sign, digits = truncated_digits x d in
  let p10 = Z.ui_pow_ui 10 d in
  let ipart = Z.fdiv_q digits p10 in
  let fraction = Z.to_string_base 10 (Z.sub digits (Z.mul p10 ipart)) in
  let fraction = if d = 0 then "" else String.make (d - String.length fraction) '0' ^ fraction in
  (sign, Z.to_string_base 10 ipart, fraction)

let to_string x d =
  let sign, ipart, fraction = decimal_parts x d in
  (if sign < 0 then "-" else "") ^ ipart ^ "." ^ fraction

(* Blocks of five digits, thirteen blocks to a line. *)
let to_grouped_string x d =
  let sign, ipart, fraction = decimal_parts x d in
  let b = Buffer.create (String.length fraction * 6 / 5 + 32) in
  if sign < 0 then Buffer.add_char b '-';
  Buffer.add_string b ipart;
  Buffer.add_char b '.';
  if String.length ipart + String.length fraction > 75 then Buffer.add_char b '\n';
  let len = String.length fraction in
  let rec chunks i =
    if i < len then begin
      Buffer.add_string b (String.sub fraction i (min 5 (len - i)));
      if i + 5 < len then Buffer.add_char b (if (i + 5) mod 65 = 0 then '\n' else ' ');
      chunks (i + 5)
    end
  in
  chunks 0;
  Buffer.contents b

let ( +! ) = add
let ( -! ) = sub
let ( *! ) = mul
let ( /! ) = div
