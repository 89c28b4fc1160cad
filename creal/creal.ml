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

(* Off, every approximation is computed the way its formula is written:
   each series term by term, exp's shortcut test through its own chain of
   logarithms, every digit search step by step.  On, the same results come
   faster: the series of short rationals are summed by binary splitting
   (see Series), those of long ones bracketed (see Brackets), the chain is
   skipped and a search for the digits of an exact zero ends early.  Tests
   compare the two ways. *)
let fast_paths = ref true

(* While a probe runs (see [probe]), every change to a cache or to the state
   of e is logged here with its undoing. *)
let undo_log : (unit -> unit) list ref option ref = ref None
let logged undo = match !undo_log with Some log -> log := undo :: !log | None -> ()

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
        (let old = x.cache in
         logged (fun () -> x.cache <- old));
        x.cache <- Some (n, r);
        r

(* [f ()] with every change it makes to caches logged: answers its result,
   and whether it is kept; the changes are undone when [keep] refuses the
   result or [f] raises. *)
let probe f keep =
  let log = ref [] and outer = !undo_log in
  let undo () = List.iter (fun u -> u ()) !log in
  undo_log := Some log;
  match f () with
  | v ->
      undo_log := outer;
      if keep v then begin
        (match outer with Some o -> o := !log @ !o | None -> ());
        true
      end
      else begin
        undo ();
        false
      end
  | exception _ ->
      undo_log := outer;
      undo ();
      false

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

   A bounded scan that has seen exact zeros up to precision 4 (a factor
   such as 1 - x^2 at x = 1) asks for the approximation at limit - 1: 0
   there means |x| < 4^-(limit-1), so that every approximation below it is
   within one unit of a value under 1/4, 0 or ±1, and the scan would go on
   to the limit: it answers the limit at once.  Any other answer is undone
   and the scan goes on step by step.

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
    let probed = ref false in
    let zero_up_to_limit n =
      match limit with
      | Some l when !fast_paths && (not !probed) && n >= 4 && l - 1 > n + 1 && Z.sgn (approx x n) = 0 ->
          probed := true;
          probe (fun () -> approx x (l - 1)) (fun a -> Z.sgn a = 0)
      | _ -> false
    in
    let rec up n =
      if stop n then n
      else if above_one x n then n
      else if zero_up_to_limit n then Option.get limit
      else up (n + 1)
    in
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
      logged (fun () -> x.msd_cache <- None);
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

(* Off, every series runs on exact rationals only (for tests that compare
   the two ways). *)
let series_on_bounds = ref true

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
  | None ->
  match if !series_on_bounds && not split then bounds () else raise Bounds.Undecided with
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
      let exact () =
        if splits a then Series.scaled_q (Series.exp_neg a (n + 1)) (n + 1)
        else Exact.exp_neg a (n + 1)
      in
      decide ~r:a ~bracket:(fun () -> Brackets.exp_neg a (n + 1))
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
  let a2 = Q.mul a a in
  make (fun n ->
      if splits a then Series.round_scaled (Series.arctan (Q.get_num a) (Q.get_den a) (n + 1)) n else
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
      else if !fast_paths then begin
        (* The sum is scaled / index!, the term 1 / index!. *)
        let factorial = Q.get_den st.term in
        let scaled = Z.mul (Q.get_num st.sum) (Z.divexact factorial (Q.get_den st.sum)) in
        let index, factorial, scaled = Series.e_advance ~index:st.index ~factorial ~scaled (n + 1) in
        (let { index; sum; term; reached } = st in
         logged (fun () ->
             st.index <- index;
             st.sum <- sum;
             st.term <- term;
             st.reached <- reached));
        st.index <- index;
        st.sum <- Q.from_zs scaled factorial;
        st.term <- Q.from_zs z_one factorial;
        st.reached <- n;
        (* floor(sum 4^n + 1/4), n >= 0 here (reached >= -1) *)
        Z.fdiv_q (Z.add (Z.mul_2exp scaled ((2 * n) + 2)) factorial) (Z.mul_2exp factorial 2)
      end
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
let ln4_bounds = On_bounds.ln_series q_four
(* The series is below 4^n ln 4 by less than half a unit: rounded, not
   floored, it stays within one unit.  One MPFR logarithm and a bracket
   settle the sum more cheaply than splitting its 1.4 n terms. *)
let ln4 =
  make (fun n ->
      decide ~r:q_four ~bracket:(fun () -> Brackets.ln ~scale:n q_four (n + 1)) (fun () -> ln4_bounds n) (fun () -> ln4_series n) round_q)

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
        decide ~r ~bracket:(fun () -> Brackets.ln ~scale:(n + w) r (n + w + 1)) (fun () -> ln_q_bounds r (n + w)) (fun () -> ln_q r (n + w)) final)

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
        logged (fun () -> x.msd_cache <- None);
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
          let k =
            if !fast_paths then
              (* g = log4 (7 / L) with L = ln ((4^n + 1) / (4^n - 1)), which
                 is 2 / 4^n (1 + 4^-2n / 3 + ...): g = n + log4 3.5 - ..., n
                 plus 0.888 (at n = 1) to 0.904; its approximation at 0, a
                 product rounded to the nearest integer with an error below
                 0.2, is n + 1. *)
              n + 2
            else
              let d = sub pr one in
              let l = ln (div (add pr one) d) in
              let g = log four (div (of_int 7) l) in
              to_precision (approx g 0) + 1
          in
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
        sign (decide ~r ~bracket:(fun () -> Brackets.sin r (n + 2)) (fun () -> On_bounds.sin r (n + 2)) (fun () -> sin_series_q r (n + 2)) final))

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
        decide ~r ~bracket:(fun () -> Brackets.arctan r (n + 1)) (fun () -> On_bounds.arctan r (n + 1)) (fun () -> arctan_series_q r (n + 1)) final)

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

include Text.Make (struct
  type nonrec t = t

  let approx = approx
  let of_q = of_q
  let of_z = of_z
  let max_precision = max_precision
end)

let ( +! ) = add
let ( -! ) = sub
let ( *! ) = mul
let ( /! ) = div
