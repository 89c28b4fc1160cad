(* The series of Creal on small rationals, summed by binary splitting.

   Creal defines each series term by term: a partial sum over exact
   rationals, stopped at the first term that a test finds small enough.
   Summed that way, the numerators and denominators grow with every term and
   the cost grows as the square of the precision.  Here the same partial sum
   is computed in two steps:

   - the stop index: the loop's test is run on floating-point estimates of
     log2 of each term, and on the exact integers only where an estimate
     lies within a small margin of the threshold, so it stops at the very
     index the exact loop stops at;
   - the sum of the terms before it, by binary splitting (products of small
     integers over a balanced tree), giving one fraction T / (B Q) equal to
     the rational partial sum; results are that rational, floored or scaled
     exactly as the term-by-term formula does.

   Each series is described once, by its terms ([terms]) and its stop test
   ([stop]); the functions at the end are the series of Creal. *)

module Z = Numbra.Z
module Q = Numbra.Q

(* Own constants: Numbra's shared ones can be changed in place. *)
let z_one = Z.from_int 1

(* Terms of the form  term j = (p 0 ... p j) / (q 0 ... q j) / b j  with
   integers p (of either sign), q > 0 and b > 0.  Splitting the terms lo .. hi - 1 gives
   P = p lo ... p (hi-1), Q and B likewise, and T with
   sum of the terms = T / (B Q) times the product of the p's and q's
   before lo. *)
type node = { p : Z.t; q : Z.t; b : Z.t; t : Z.t }

type terms = {
  leaf : int -> node;  (* p j, q j, b j and t = p j *)
  with_b : bool;  (* false when every b j is 1: B is then never formed *)
  (* What the stop test compares with its threshold, at index j: the
     magnitude of c j / extra j, c j being the product of the p's over the
     q's (a term without its b, for most series). *)
  log2_ratio : int -> float;  (* log2 |c j / c (j-1)| = log2 |p j / q j| *)
  log2_extra : int -> float;  (* log2 (extra j) *)
  magnitude : int -> Z.t * Z.t;  (* |c j / extra j| as numerator and denominator *)
}

(* The node of the terms of l followed by those of r. *)
let combine terms ~need_p l r =
  (* T = B_r Q_r T_l + B_l P_l T_r *)
  let rt = if terms.with_b then Z.mul l.b (Z.mul l.p r.t) else Z.mul l.p r.t in
  let lt = if terms.with_b then Z.mul (Z.mul r.b r.q) l.t else Z.mul r.q l.t in
  { p = (if need_p then Z.mul l.p r.p else l.p);
    q = Z.mul l.q r.q;
    b = (if terms.with_b then Z.mul l.b r.b else l.b);
    t = Z.add lt rt }

let rec split terms ~need_p lo hi =
  if hi - lo = 1 then terms.leaf lo
  else
    let mid = lo + ((hi - lo) / 2) in
    let l = split terms ~need_p:true lo mid in
    let r = split terms ~need_p mid hi in
    combine terms ~need_p l r

(* The sum of the terms lo .. hi - 1 (hi > lo) as T and B Q, the fraction
   of the terms' own products from lo on. *)
let sum terms lo hi =
  let n = split terms ~need_p:false lo hi in
  (n.t, if terms.with_b then Z.mul n.b n.q else n.q)

(* log2 |z|, -infinity for 0.  Only for integers below 2^1000. *)
let log2_z z = if Z.sgn z = 0 then neg_infinity else Float.log2 (Float.abs (Z.to_float z))

(* Whether an integer is small enough for [log2_z] and for the splitting to
   pay: below 2^200 in magnitude. *)
let limit = Z.mul_2exp z_one 200
let small_z z = Z.compare (Z.abs z) limit < 0
let small_q r = small_z (Q.get_num r) && small_z (Q.get_den r)

(* The threshold of a stop test, a rational with its log2. *)
type threshold = { num : Z.t; den : Z.t; log2 : float }

(* 4^-n, times the positive rational (a, b) of small integers. *)
let pow4_times n (a, b) =
  let log2 = (-2. *. float_of_int n) +. log2_z a -. log2_z b in
  if n >= 0 then { num = a; den = Z.mul_2exp b (2 * n); log2 }
  else { num = Z.mul_2exp a (-2 * n); den = b; log2 }

let pow4_neg n = pow4_times n (z_one, z_one)

(* The least j >= from at which the quantity of index j lies below a
   threshold of log2 [log2_threshold], where log2 of the quantity is
   [c -. log2_extra j], c being [c_from] at [from] and growing by
   [log2_ratio j] at each index.  Where the estimate lies within a margin of
   the threshold, [exact j] decides.  The estimates are sums of
   floating-point logarithms, each within a few units of 10^-16 of its
   value: the margin is far wider than their accumulated error. *)
let first_below ~from ~c_from ~log2_ratio ~log2_extra ~log2_threshold ~exact =
  let rec scan j c =
    let l = c -. log2_extra j in
    if l = neg_infinity then j
    else
      let margin = 1e-2 +. (1e-12 *. float_of_int (j - from + 1) *. (Float.abs c +. 64.)) in
      if l > log2_threshold +. margin then next j c
      else if l < log2_threshold -. margin then j
      else if exact j then j
      else next j c
  and next j c = scan (j + 1) (c +. log2_ratio (j + 1)) in
  scan from c_from

(* The least j >= from at which  |term j| < threshold  ([strict]) or
   |term j| <= threshold  holds, where [c_from] is log2 of the cumulative
   part of term [from] (its products of p and q). *)
let stop terms ~strict ~from ~c_from th =
  let exact j =
    let a, b = terms.magnitude j in
    let c = Z.compare (Z.mul a th.den) (Z.mul th.num b) in
    if strict then c < 0 else c <= 0
  in
  first_below ~from ~c_from ~log2_ratio:terms.log2_ratio ~log2_extra:terms.log2_extra ~log2_threshold:th.log2 ~exact

(* A partial sum as a fraction (t, d), d > 0. *)

(* floor(t 4^n / d) *)
let floor_scaled (t, d) n =
  if n >= 0 then Z.fdiv_q (Z.mul_2exp t (2 * n)) d else Z.fdiv_q t (Z.mul_2exp d (-2 * n))

(* floor(t 4^n / d + 1/2), the nearest integer *)
let round_scaled (t, d) n =
  let t, d = if n >= 0 then (Z.mul_2exp t (2 * n), d) else (t, Z.mul_2exp d (-2 * n)) in
  Z.fdiv_q (Z.add (Z.mul_2exp t 1) d) (Z.mul_2exp d 1)

(* t 4^n / d as a rational *)
let scaled_q (t, d) n = if n >= 0 then Q.from_zs (Z.mul_2exp t (2 * n)) d else Q.from_zs t (Z.mul_2exp d (-2 * n))

(* The series.  Each takes the precision m of its stop test, whose
   threshold is 4^-m (times a factor for the logarithm), and answers its
   partial sum. *)

(* u / v + sign u^3 / (3 v^3) + u^5 / (5 v^5) + ..., with sign -1 for the
   arctangent and 1 for the logarithm's series. *)
let odd_powers ~alternating u v =
  let u2 = Z.mul u u and v2 = Z.mul v v in
  let p = if alternating then Z.neg u2 else u2 in
  let ratio = 2. *. (log2_z u -. log2_z v) in
  { leaf = (fun j -> if j = 0 then { p = u; q = v; b = z_one; t = u } else { p; q = v2; b = Z.from_int ((2 * j) + 1); t = p });
    with_b = true;
    log2_ratio = (fun _ -> ratio);
    log2_extra = (fun j -> Float.log2 (float_of_int ((2 * j) + 1)));
    magnitude =
      (fun j ->
        let e = (2 * j) + 1 in
        (Z.abs (Z.pow_ui u e), Z.mul_ui (Z.pow_ui v e) e)) }

(* The arctangent series of u / v (v > 0): u/v - u^3/(3 v^3) + ..., up to
   the first term below 4^-m in magnitude, that term excluded. *)
let arctan_terms u v = odd_powers ~alternating:true u v
let arctan_count terms u v m = stop terms ~strict:true ~from:1 ~c_from:(3. *. (log2_z u -. log2_z v)) (pow4_neg m)

let arctan u v m =
  if Z.sgn u = 0 then (u, z_one)
  else
    let terms = arctan_terms u v in
    sum terms 0 (arctan_count terms u v m)

(* The terms 0 .. count - 1 of a series, split, kept so that a longer sum
   of the same series extends them rather than splitting them again. *)
type kept = { count : int; node : node }

(* [arctan u v m] (u <> 0), from and with the longest sum kept so far: the
   same fraction's value, and what to keep next. *)
let arctan_extending u v m (kept : kept option) =
  let terms = arctan_terms u v in
  let count = arctan_count terms u v m in
  let node, kept =
    match kept with
    | Some k when k.count = count -> (k.node, kept)
    | Some k when k.count < count ->
        let node = combine terms ~need_p:true k.node (split terms ~need_p:true k.count count) in
        (node, Some { count; node })
    | Some _ -> (split terms ~need_p:false 0 count, kept)
    | None ->
        let node = split terms ~need_p:true 0 count in
        (node, Some { count; node })
  in
  ((node.t, Z.mul node.b node.q), kept)

(* For r > 1, 2 (y + y^3/3 + y^5/5 + ...), y = (r-1)/(r+1), up to the first
   term t with t / (1 - y^2) < 4^-m (a bound of the tail from t on). *)
let ln r m =
  let y = Q.div (Q.sub r (Q.from_si 1 1)) (Q.add r (Q.from_si 1 1)) in
  let u = Q.get_num y and v = Q.get_den y in
  let terms = odd_powers ~alternating:false u v in
  let v2 = Z.mul v v in
  (* t / d < 4^-m  <=>  t < 4^-m d, d = (v^2 - u^2) / v^2 *)
  let th = pow4_times m (Z.sub v2 (Z.mul u u), v2) in
  let count = stop terms ~strict:true ~from:1 ~c_from:(3. *. (log2_z u -. log2_z v)) th in
  let t, d = sum terms 0 count in
  (Z.mul_2exp t 1, d)

(* For a = u / v >= 0, 1 - a + a^2/2! - a^3/3! + ..., up to the first term
   below 4^-m. *)
let exp_neg a m =
  let u = Q.get_num a and v = Q.get_den a in
  let lu = log2_z u and lv = log2_z v in
  let terms =
    { leaf =
        (fun j -> if j = 0 then { p = z_one; q = z_one; b = z_one; t = z_one } else { p = Z.neg u; q = Z.mul_ui v j; b = z_one; t = Z.neg u });
      with_b = false;
      log2_ratio = (fun j -> lu -. lv -. Float.log2 (float_of_int j));
      log2_extra = (fun _ -> 0.);
      magnitude = (fun j -> (Z.pow_ui u j, Z.mul (Z.pow_ui v j) (Z.fac_ui j))) }
  in
  let count = stop terms ~strict:true ~from:1 ~c_from:(terms.log2_ratio 1) (pow4_neg m) in
  sum terms 0 count

(* For r = u / v >= 0, r - r^3/3! + r^5/5! - ..., up to the first term below
   4^-m. *)
let sin r m =
  let u = Q.get_num r and v = Q.get_den r in
  if Z.sgn u = 0 then (u, z_one)
  else
    let u2 = Z.mul u u and v2 = Z.mul v v in
    let lu = log2_z u and lv = log2_z v in
    let terms =
      { leaf =
          (fun j ->
            if j = 0 then { p = u; q = v; b = z_one; t = u }
            else { p = Z.neg u2; q = Z.mul_ui v2 (2 * j * ((2 * j) + 1)); b = z_one; t = Z.neg u2 });
        with_b = false;
        log2_ratio = (fun j -> (2. *. (lu -. lv)) -. Float.log2 (float_of_int (2 * j)) -. Float.log2 (float_of_int ((2 * j) + 1)));
        log2_extra = (fun _ -> 0.);
        magnitude =
          (fun j ->
            let e = (2 * j) + 1 in
            (Z.pow_ui u e, Z.mul (Z.pow_ui v e) (Z.fac_ui e))) }
    in
    let count = stop terms ~strict:true ~from:1 ~c_from:(lu -. lv +. terms.log2_ratio 1) (pow4_neg m) in
    sum terms 0 count

(* The series of e, 1 + 1 + 1/2! + 1/3! + ..., continued from a state:
   [index] i, [factorial] i! and [scaled], i! times the sum of the terms up
   to 1/i!.  It stops at the first i, from the stored one on, with
   1/(i! i) <= 4^-m, having added every term up to 1/i!, and answers the new
   index, factorial and scaled sum. *)
let e_terms =
  { leaf = (fun j -> { p = z_one; q = Z.from_int j; b = z_one; t = z_one });
    with_b = false;
    log2_ratio = (fun j -> -.Float.log2 (float_of_int j));
    log2_extra = (fun j -> Float.log2 (float_of_int j));
    magnitude = (fun j -> (z_one, Z.mul_ui (Z.fac_ui j) j)) }

let e_advance ~index ~factorial ~scaled m =
  let rec log2_factorial acc k = if k < 2 then acc else log2_factorial (acc +. Float.log2 (float_of_int k)) (k - 1) in
  let last = stop e_terms ~strict:false ~from:index ~c_from:(-.log2_factorial 0. index) (pow4_neg m) in
  if last = index then (index, factorial, scaled)
  else
    (* The terms 1/(index+1)! .. 1/last! are T / Q times 1/index!, with
       Q = last! / index!. *)
    let t, q = sum e_terms (index + 1) (last + 1) in
    (last, Z.mul factorial q, Z.add (Z.mul scaled q) t)
