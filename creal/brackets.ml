(* Brackets of the series of Creal on full-precision arguments.

   A series summed on the scaled approximation of a real (the rational
   a / 4^k of some thousands of bits) needs a term per few bits of
   precision, each a product of full-precision numbers.  Its specified
   partial sum S, stopped at index N, is the function's value f minus the
   tail R from N on: f comes from one correctly rounded MPFR call, taken
   within an ulp or two, and the tail from a few of its terms at low
   precision, rounded outward, and a bound of the rest.  That brackets S,
   and so the integer a formula takes from it (any nondecreasing rounding)
   whenever both ends of the bracket give the same one.

   N is found from floating-point estimates of the terms, as for the series
   that split (Series.first_below); where an estimate is too close to the
   threshold to tell, or an argument is out of the range where the tail
   bounds hold, a function raises [Cannot] and the caller sums the series
   itself.

   Each function takes the precision m of the stop test (its threshold is
   4^-m) and answers bounds of the partial sum times 4^scale (by default
   4^m, as the term-by-term series answers it). *)

module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR
module X = Numbra.FR.Explicit

exception Cannot

let z_one = Z.from_int 1
let nearest = FR.Round_nearest
let down = FR.Round_down
let up = FR.Round_up

(* The precision of the tail's terms, in bits. *)
let low = 128

(* Below this stop precision the series are short: not worth a bracket. *)
let least_precision = 24

let numbits = Z.numbits

(* m 2^e as a rational. *)
let dyadic m e = if e >= 0 then Q.from_z (Z.mul_2exp m e) else Q.from_zs m (Z.mul_2exp z_one (-e))

let mantissa x =
  let m, e = X.to_z_exp x in
  if Z.sgn m = 0 then raise Cannot;
  (m, e)

let q_of_fr x =
  let m, e = mantissa x in
  dyadic m e

(* The same, 0 for a zero. *)
let q_of_fr_or_zero x = if FR.sgn x = 0 then Q.from_si 0 1 else q_of_fr x

(* [x - k ulp, x + k ulp] *)
let widen x k =
  let m, e = mantissa x in
  (dyadic (Z.sub m (Z.from_int k)) e, dyadic (Z.add m (Z.from_int k)) e)

(* log2 x, roughly, for x > 0 at precision [low]. *)
let log2_fr x = float_of_int (snd (mantissa x) + low)

(* A nonzero dyadic rational exactly, as an MPFR number. *)
let exact_fr r =
  let u = Q.get_num r and v = Q.get_den r in
  if Z.sgn u = 0 || Z.popcount v <> 1 then raise Cannot;
  let p = max 2 (numbits u) in
  X.div_2ui p nearest (X.from_z p nearest u) (Z.scan1 v 0)

(* x > 0 rounded down and up to [low] bits: the terms of a tail computed
   from these read 128 bits, not the thousands of an exact argument. *)
let outward x = (X.mul_2ui low down x 0, X.mul_2ui low up x 0)

(* log2 |r| for a rational r within the range of floats. *)
let log2_q r =
  let f = Float.abs (Q.to_float r) in
  if not (f > 1e-300 && f < 1e300) then raise Cannot;
  Float.log2 f

(* The stop index of a series whose test is  quantity j < threshold, the
   threshold 4^-m times [factor] (bounds of a positive number, 1 by
   default), where an estimate is too close to call: [bounds j] bounds the
   quantity at [low] bits, and decides unless the quantity lies within some
   2^-120 of the threshold.

   With [ratio] R < 0, every log2_ratio j, and a nondecreasing
   [log2_extra], log2 of the quantity at j is c_from + (j - 1) R -
   log2_extra j, decreasing in j: the scan starts at the last j where that
   is still a bit above the threshold (by bisection), as every quantity
   before it is above the threshold too, and the scan from 1 would pass
   them all (some ten thousand at 10 000 digits). *)
let stop_index ?factor ?ratio ~c_from ~log2_ratio ~log2_extra ~bounds m =
  let pow4 rnd f = X.div_2ui low rnd f (2 * m) in
  let th_lo, th_hi, log2_factor =
    match factor with
    | None ->
        let one = X.from_si low nearest 1 in
        (pow4 down one, pow4 up one, 0.)
    | Some (lo, hi) -> (pow4 down lo, pow4 up hi, Float.log2 (X.to_float nearest lo))
  in
  let exact j =
    let lo, hi = bounds j in
    if FR.cmp hi th_lo < 0 then true else if FR.cmp lo th_hi >= 0 then false else raise Cannot
  in
  let log2_threshold = (-2. *. float_of_int m) +. log2_factor in
  let from, c_from =
    match ratio with
    | Some r when r < 0. ->
        let above j = c_from +. (float_of_int (j - 1) *. r) -. log2_extra j > log2_threshold +. 1. in
        let rec grow hi = if above hi && hi < max_int / 4 then grow (2 * hi) else hi in
        (* above lo, and not above hi (or hi past any index) *)
        let rec bisect lo hi =
          if hi - lo <= 1 then lo
          else
            let mid = lo + ((hi - lo) / 2) in
            if above mid then bisect mid hi else bisect lo mid
        in
        let j = if above 1 then bisect 1 (grow 2) else 1 in
        (j, c_from +. (float_of_int (j - 1) *. r))
    | _ -> (1, c_from)
  in
  Series.first_below ~from ~c_from ~log2_ratio ~log2_extra ~log2_threshold ~exact

(* The working precision of f for a stop test at 4^-m, f below 2. *)
let precision m = (2 * m) + 128

(* The precision of the tail's sum: its terms' bits and as many more, each
   addition rounded outward. *)
let wide = 2 * low

(* The tail from index n on of a series with terms s_j t_j, t_j >= 0 and
   nonincreasing from n on, s_j = (-1)^j when [alternating], 1 otherwise:
   [term n] bounds t_n, [next j] bounds t_(j+1) from the bounds of t_j.
   Terms are summed until they fall some 70 bits below the first, and the
   rest is bounded by [rest], applied to the upper bound of the next term
   (for an alternating series, the next term itself: the rest has its sign
   and a smaller magnitude).  The sums are kept as MPFR numbers rounded
   down and up (as rationals, each sum of numbers some thousands of binary
   places below the point would cost a product of that size). *)
let tail ~alternating ~term ~next ~rest n =
  let lo_n, hi_n = term n in
  let floor_log2 = log2_fr hi_n -. 70. in
  let zero = X.from_si wide nearest 0 in
  let add (a, b) (c, d) = (X.add wide down a c, X.add wide up b d) in
  let signed j (lo, hi) = if alternating && j land 1 = 1 then (X.neg low nearest hi, X.neg low nearest lo) else (lo, hi) in
  let rec sum j (lo, hi) acc count =
    if count > 2000 then raise Cannot
    else if log2_fr hi < floor_log2 then
      let r = rest hi in
      add acc (if alternating && j land 1 = 1 then (X.neg (FR.get_prec r) nearest r, zero) else (zero, r))
    else
      let acc = add acc (signed j (lo, hi)) in
      sum (j + 1) (next j (lo, hi)) acc (count + 1)
  in
  let lo, hi = sum n (lo_n, hi_n) (zero, zero) 0 in
  (q_of_fr_or_zero lo, q_of_fr_or_zero hi)

(* f - R, f in [f_lo, f_hi], R in [r_lo, r_hi] *)
let difference (f_lo, f_hi) (r_lo, r_hi) = (Q.sub f_lo r_hi, Q.sub f_hi r_lo)

let neg (lo, hi) = (Q.neg hi, Q.neg lo)

(* The bounds of [f ()] times 4^scale, or None. *)
let attempt ?scale m f =
  try
    if m < least_precision then raise Cannot;
    let lo, hi = f () in
    let scale = Option.value scale ~default:m in
    if scale < 0 then raise Cannot;
    let p = Q.from_z (Z.mul_2exp z_one (2 * scale)) in
    Some (Q.mul lo p, Q.mul hi p)
  with Cannot -> None

(* The sine series of r >= 0: r - r^3/3! + r^5/5! - ..., stopped at the first
   term below 4^-m; [value ()] bounds sin r. *)
let sin_nonneg ~value r m =
  let x_lo, x_hi = outward (exact_fr r) in
  let lr = log2_q r in
  let ratio j = (2. *. lr) -. Float.log2 (float_of_int (2 * j)) -. Float.log2 (float_of_int ((2 * j) + 1)) in
  let term j =
    let e = (2 * j) + 1 in
    let fac = Z.fac_ui e in
    (X.div low down (X.pow_ui low down x_lo e) (X.from_z low up fac), X.div low up (X.pow_ui low up x_hi e) (X.from_z low down fac))
  in
  let n = stop_index ~c_from:(lr +. ratio 1) ~log2_ratio:ratio ~log2_extra:(fun _ -> 0.) ~bounds:term m in
  (* The terms shrink from n on. *)
  if (2. *. lr) +. 0.1 >= Float.log2 (float_of_int (((2 * n) + 2) * ((2 * n) + 3))) then raise Cannot;
  let x2_lo = X.mul low down x_lo x_lo and x2_hi = X.mul low up x_hi x_hi in
  let next j (lo, hi) =
    let k = ((2 * j) + 2) * ((2 * j) + 3) in
    (X.div_ui low down (X.mul low down lo x2_lo) k, X.div_ui low up (X.mul low up hi x2_hi) k)
  in
  let r_bounds = tail ~alternating:true ~term ~next ~rest:Fun.id n in
  difference (value ()) r_bounds

(* The sines of a tangent's sine and cosine, sin r and sin r' with r + r'
   close to (j + 1/2) pi, come from one MPFR sine: sin r' =
   (-1)^j cos (r + eps), eps = (j + 1/2) pi - r - r', for any r and r'.
   A [shared_sine] holds the last sine computed, sin r0 at [extra] bits
   beyond the precision asked, correctly rounded; another request at p
   takes cos r0 = +-sqrt (1 - sin^2 r0) (its sign and |cos r0| >= 2^-30
   from cos r0 at 64 bits) and  sin r = (-1)^j (cos r0 - eps sin r0)
   when |eps| < 2^-(p/2 + 100).  At P = p + [extra] bits, sin r0 is within
   2^-P, the root within 2^(3-P) 2^30 + 2^-P, eps within 2^(5-P) (pi at P
   bits times |j + 1/2| <= 8, and the roundings); the terms dropped,
   eps^2/2 and |eps|^3/6, are below 2^-(p+200): sin r is within 2^-(p+100)
   of the result.  Below [shared_from] bits, or for a larger eps or a
   smaller cosine, MPFR's sine of r itself. *)
type shared_sine = (Q.t * int * FR.t) option Atomic.t

let shared_sine () : shared_sine = Atomic.make None
let extra = 224

(* The shared sine is computed [ahead] bits beyond the extra bits, for a
   partner asked a few digits higher. *)
let ahead = 96
let shared_from = 1024

let sine_from r0 big s0 r p =
  if big < p + extra then None
  else
    let u = Q.add r0 r in
    let j = Float.to_int (Float.round ((Q.to_float u /. Float.pi) -. 0.5)) in
    let c_low = X.cos 64 nearest (X.mul_2ui 192 nearest (exact_fr r0) 0) in
    if Float.abs (X.to_float nearest c_low) < 0x1p-30 then None
    else
      let c = X.sqrt big nearest (X.ui_sub big nearest 1 (X.mul big nearest s0 s0)) in
      let c = if FR.sgn c_low < 0 then X.neg big nearest c else c in
      Mpfr_constants.warm_pi big;
      let half_turns = X.div_2ui big nearest (X.mul_ui big nearest (X.const_pi big nearest) (Stdlib.abs ((2 * j) + 1))) 1 in
      let half_turns = if (2 * j) + 1 < 0 then X.neg big nearest half_turns else half_turns in
      let eps = X.sub big nearest half_turns (exact_fr u) in
      if FR.sgn eps <> 0 && snd (X.to_z_exp eps) + FR.get_prec eps > -((p / 2) + 100) then None
      else
        let f = X.sub big nearest c (X.mul big nearest s0 eps) in
        let f = q_of_fr_or_zero (if j land 1 = 1 then X.neg big nearest f else f) in
        let w = dyadic z_one (-(p + 100)) in
        Some (Q.sub f w, Q.add f w)

(* Bounds of sin r at p bits, from a shared sine where it can. *)
let sine ?shared r p =
  let own bits = X.sin bits nearest (exact_fr r) in
  match shared with
  | Some memo when p >= shared_from -> (
      match Option.bind (Atomic.get memo) (fun (r0, big, s0) -> sine_from r0 big s0 r p) with
      | Some b -> b
      | None ->
          let big = p + extra + ahead in
          let s = own big in
          Atomic.set memo (Some (r, big, s));
          widen s 1)
  | _ -> widen (own p) 1

let sin ?scale ?shared r m =
  attempt ?scale m (fun () ->
      let p = precision m in
      (* MPFR's sine takes pi a few bits beyond p for its reduction. *)
      Mpfr_constants.warm_pi p;
      let value () = sine ?shared r p in
      if Q.sgn r < 0 then neg (sin_nonneg ~value:(fun () -> neg (value ())) (Q.neg r) m) else sin_nonneg ~value r m)

(* The arctangent series of 0 < r < 1: r - r^3/3 + r^5/5 - ... *)
let arctan_pos r m =
  let x = exact_fr r in
  let x_lo, x_hi = outward x in
  let lr = log2_q r in
  if lr >= -0.01 then raise Cannot;
  let term j =
    let e = (2 * j) + 1 in
    (X.div_ui low down (X.pow_ui low down x_lo e) e, X.div_ui low up (X.pow_ui low up x_hi e) e)
  in
  let n =
    stop_index ~ratio:(2. *. lr) ~c_from:(3. *. lr) ~log2_ratio:(fun _ -> 2. *. lr)
      ~log2_extra:(fun j -> Float.log2 (float_of_int ((2 * j) + 1)))
      ~bounds:term m
  in
  let r_bounds = tail ~alternating:true ~term ~next:(fun j _ -> term (j + 1)) ~rest:Fun.id n in
  difference (widen (X.atan (precision m) nearest x) 1) r_bounds

let arctan ?scale r m =
  attempt ?scale m (fun () ->
      if Q.sgn r < 0 then neg (arctan_pos (Q.neg r) m) else arctan_pos r m)

(* 1 - a + a^2/2! - ..., 0 < a <= 1: exp(-a). *)
let exp_neg ?scale a m =
  attempt ?scale m (fun () ->
      if Q.cmp a (Q.from_si 1 1) > 0 then raise Cannot;
      let x = exact_fr a in
      let x_lo, x_hi = outward x in
      let la = log2_q a in
      let ratio j = la -. Float.log2 (float_of_int j) in
      let term j =
        let fac = Z.fac_ui j in
        (X.div low down (X.pow_ui low down x_lo j) (X.from_z low up fac), X.div low up (X.pow_ui low up x_hi j) (X.from_z low down fac))
      in
      let n = stop_index ~c_from:la ~log2_ratio:ratio ~log2_extra:(fun _ -> 0.) ~bounds:term m in
      let next j (lo, hi) =
        (X.div_ui low down (X.mul low down lo x_lo) (j + 1), X.div_ui low up (X.mul low up hi x_hi) (j + 1))
      in
      let r_bounds = tail ~alternating:true ~term ~next ~rest:Fun.id n in
      (* exp(-a): negating the exact a is exact. *)
      let f = X.exp (precision m) nearest (X.neg (numbits (Q.get_num a) + 2) nearest x) in
      difference (widen f 1) r_bounds)

(* For q > 1, 2 (y + y^3/3 + y^5/5 + ...), y = (q-1)/(q+1), stopped at the
   first term t with t / (1 - y^2) < 4^-m: 2 (atanh y - R), that is
   ln q - 2 R, [log_q] being ln q correctly rounded at [precision m] (the
   logarithm of MPFR costs less than half its atanh).  y is never formed as
   a rational (whose reduction is a gcd of full-precision integers): its
   bounds at [low] bits are quotients of the exact q - 1 and q + 1 times
   q's denominator. *)
let ln_above_one q ~log_q m =
  let exact z = X.from_z (max 2 (numbits z)) nearest z in
  let u = Q.get_num q and v = Q.get_den q in
  let d = exact (Z.sub u v) and s = exact (Z.add u v) in
  let y_lo = X.div low down d s and y_hi = X.div low up d s in
  let yf = X.to_float nearest y_hi in
  if not (yf > 1e-300 && yf < 0.9) then raise Cannot;
  let ly = Float.log2 yf in
  let term j =
    let e = (2 * j) + 1 in
    (X.div_ui low down (X.pow_ui low down y_lo e) e, X.div_ui low up (X.pow_ui low up y_hi e) e)
  in
  (* t / (1 - y^2) < 4^-m  <=>  t < 4^-m (1 - y^2) *)
  let d = (X.ui_sub low down 1 (X.mul low up y_hi y_hi), X.ui_sub low up 1 (X.mul low down y_lo y_lo)) in
  let n =
    stop_index ~factor:d ~ratio:(2. *. ly) ~c_from:(3. *. ly) ~log2_ratio:(fun _ -> 2. *. ly)
      ~log2_extra:(fun j -> Float.log2 (float_of_int ((2 * j) + 1)))
      ~bounds:term m
  in
  (* The rest after a term t is below t / (1 - y^2). *)
  let factor = X.ui_div low up 1 (X.ui_sub low down 1 (X.mul low up y_hi y_hi)) in
  let rest t = X.mul low up t factor in
  let r_lo, r_hi = tail ~alternating:false ~term ~next:(fun j _ -> term (j + 1)) ~rest n in
  let two = Q.from_si 2 1 in
  difference (widen log_q 1) (Q.mul two r_lo, Q.mul two r_hi)

(* Bounds of what ln_q q answers at m, for a q whose denominator or
   numerator is a power of 2: the series on q, or on 1 / q negated when
   q < 1. *)
let ln ?scale q m =
  attempt ?scale m (fun () ->
      if Q.sgn q <= 0 then raise Cannot;
      let c = Q.cmp q (Q.from_si 1 1) in
      if c = 0 then (Q.from_si 0 1, Q.from_si 0 1)
      else
        let p = precision m in
        let num = Q.get_num q and den = Q.get_den q in
        (* ln 2 at p, and pi and ln 2 a few bits beyond p inside MPFR's
           logarithm, rounded from MPFR's caches (see Mpfr_constants). *)
        Mpfr_constants.warm_log2 p;
        let log_q =
          if Z.compare_si den 1 = 0 && Z.popcount num = 1 && Z.popcount (Z.from_int (Z.scan1 num 0)) = 1 then
            (* ln 2^(2^i) = 2^i ln 2 (ln 4 among them): MPFR keeps ln 2 at the
               highest precision asked so far, and scaling it is exact. *)
            X.mul_2ui p nearest (X.const_log2 p nearest) (Z.scan1 (Z.from_int (Z.scan1 num 0)) 0)
          else begin
            Mpfr_constants.warm_pi p;
            if Z.popcount den = 1 then X.log p nearest (exact_fr q) else X.neg p nearest (X.log p nearest (exact_fr (Q.inv q)))
          end
        in
        if c < 0 then neg (ln_above_one (Q.inv q) ~log_q:(X.neg p nearest log_q) m) else ln_above_one q ~log_q m)

(* The integer nearest e^r 4^n, r = a / 4^k, from MPFR's exponential
   correctly rounded at [prec] bits; None where |r| >= 2^28 (e^r would
   leave the exponents of floats, or no precision could hold it).  The
   caller bounds the error: the rounding at [prec] bits moves the result by
   at most 2^(1-prec) e^r 4^n. *)
let exp_nearest a ~k ~n ~prec =
  if Z.numbits a - (2 * k) > 28 then None
  else
    let y =
      if Z.sgn a = 0 then X.from_si prec nearest 1
      else X.exp prec nearest (X.div_2ui (max 2 (numbits a)) nearest (X.from_z (max 2 (numbits a)) nearest a) (2 * k))
    in
    let m, e = X.to_z_exp y in
    let e = e + (2 * n) in
    Some (if e >= 0 then Z.mul_2exp m e else Z.fdiv_q_2exp (Z.add m (Z.mul_2exp z_one (-e - 1))) (-e))
