(* Exact reals.  A real is known by a function that approximates it at any
   base-4 precision n: an integer a with |a - x * 4^n| < 1.  Each real keeps
   the most precise approximation it has computed and answers coarser
   requests by shifting it.

   This file holds the representation, the caches and digit searches, the
   field operations and comparisons, and puts the public surface together:
   the elementary functions and the constants come from Elementary, the
   text conversions from Text, the integer and rational helpers from
   Rationals.  The module is one instance of [Make ()]: the tests make
   others, each with a state of its own. *)

open Rationals

module Make () = struct
  (* The state of an instance, shared by every user of the instance:
     - every real's [cache] and [msd_cache] (see [Arithmetic.t]);
     - the constants [pi], [half_pi], [e] and the internal ln 4, which
       [Elementary.Make] below builds once and most functions use, so that
       their caches are shared by all;
     - [e_state], the series behind [e], which only moves forward;
     - [undo_log], the log of the running probes of each domain (see
       [Arithmetic.probe]);
     - [fast_paths] and [series_on_bounds], which choose how the same
       approximations are computed, and [other_answers], which lets some
       be other integers within one unit (only tests turn them off).

     Several domains and threads may approximate at once, without a lock.
     Every change is one write of a whole value that is complete before it
     is written: a cache is replaced by a new immutable pair, e's state by a
     new immutable record, so that a reader sees the old value or the new,
     never a mix; and a value is written only after everything that can
     raise has been computed, so that an exception leaves it as it was.  A
     change that would lose ground after another domain went further
     meanwhile is not made: e's state is replaced by compare-and-set, a
     cache only over a coarser one (two writes at the same instant may
     still leave the coarser, which is as right).  Every change
     a probe may have to undo is announced to [logged] first; an undoing
     restores the old value only where the probe's own value is still in
     place. *)
  module State = struct
    (* Off, every approximation is computed the way its formula is written:
       each series term by term, exp's shortcut test through its own chain
       of logarithms, every digit search step by step.  On, the same results
       come faster: the series of short rationals are summed by binary
       splitting (see Series), those of long ones bracketed (see Brackets),
       the chain is skipped and a search for the digits of an exact zero
       ends early.  Tests compare the two ways. *)
    let fast_paths = ref true

    (* Off, every series runs on exact rationals only, never on fixed-point
       bounds (for tests that compare the two ways). *)
    let series_on_bounds = ref true

    (* On (with the fast paths), a request may be answered by the other
       integer within one unit than the one its formula gives: from an
       approximation computed at a higher precision first and shifted (a
       shared operand, see Arithmetic.sharing; exp's test near 1), by
       the square root of a radicand on a perfect square, or by pi taken
       from MPFR's (see Elementary.pi).  Off, every
       answer is its formula's (for tests that compare with the fast paths
       off). *)
    let other_answers = ref true

    (* While probes run in a domain, every change to a cache or to the
       state of e is logged in the domain's cell with its undoing, newest
       first; nested probes share the log of the outermost.  Threads of
       one domain share the cell: a probe may then log and undo another
       thread's changes, or miss some of its own; every value it restores
       or leaves is a right one, only which approximation answers a later
       request may differ. *)
    let undo_log : (unit -> unit) list ref option Domain_local.t = Domain_local.make (fun () -> None)

    let logged undo = match Domain_local.get undo_log with Some log -> log := undo :: !log | None -> ()

    (* The series of e (see Elementary.e_series), at its start. *)
    let e_state = Atomic.make Elementary.start_of_e
  end

  include State

  (* The representation, the caches, the digit searches and the field
     operations. *)
  module Arithmetic = struct
    type t = {
      (* Atomic, so that a value written in one domain is seen whole, with
         the digits of its integer, by a reader in another. *)
      cache : (int * Z.t) option Atomic.t;  (* best (precision, approximation) *)
      msd_cache : int option Atomic.t;  (* most significant digit, once known *)
      approx_fn : int -> Z.t;
      rational : Q.t option;  (* the value, for a real made from a rational *)
    }

    let make f = { cache = Atomic.make None; msd_cache = Atomic.make None; approx_fn = f; rational = None }
    let rational x = x.rational

    (* Approximation with memoisation.  A request below [lowest_precision] is
       the approximation there, shifted: floor(a / 4^k) of an integer a within
       one unit of y 4^k is within one unit of y, so the bound holds (it is 0 or
       -1 unless x is astronomically large). *)

    let rec approx x n =
      if n > max_precision then raise Out_of_memory
      else if n < lowest_precision then scale4 (approx x lowest_precision) (lowest_precision - n)
      else
        match Atomic.get x.cache with
        | Some (p, a) when n <= p -> scale4 a (p - n)
        | _ ->
            let r = x.approx_fn n in
            (match Atomic.get x.cache with
            | Some (p, _) when p >= n -> () (* another domain went as far meanwhile *)
            | old ->
                let cell = Some (n, r) in
                logged (fun () -> ignore (Atomic.compare_and_set x.cache cell old));
                Atomic.set x.cache cell);
            r

    (* Undoes the entries of a log from its newest down to [start]. *)
    let rec undo_down_to start entries =
      if entries != start then
        match entries with
        | undo :: older ->
            undo ();
            undo_down_to start older
        | [] -> ()

    (* [f ()] with every change it makes to caches logged: answers its result,
       and whether it is kept; the changes are undone when [keep] refuses the
       result or [f] raises.  The exception itself goes no further (the
       caller goes on without the probe's answer), except [Sys.Break]. *)
    let probe f keep =
      let outer = Domain_local.get undo_log in
      let log = match outer with Some log -> log | None -> ref [] in
      let start = !log in
      let undo () =
        undo_down_to start !log;
        log := start
      in
      match
        Domain_local.set undo_log (Some log);
        f ()
      with
      | v ->
          Domain_local.set undo_log outer;
          keep v || (undo (); false)
      | exception e ->
          Domain_local.set undo_log outer;
          undo ();
          (match e with Sys.Break -> raise e | _ -> false)

    let above_one x n = Z.compare_si (Z.abs (approx x n)) 1 > 0

    (* The test of [above_one] at a precision n <= p that the cache (p, a)
       answers.  It holds on an upward-closed set of n: the cached integer is
       shifted right by 2(p - n) bits rounding toward minus infinity, so the
       magnitude of the approximation never shrinks as n grows. *)
    let cached_above p a n = Z.compare_si (Z.abs (scale4 a (p - n))) 1 > 0

    (* The least n in [lo, hi] where [test] holds, [test] being upward-closed
       and holding at hi. *)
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
        match Atomic.get x.cache with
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
        match Atomic.get x.cache with
        | Some (p, a) when p >= 1 ->
            let top = match limit with Some l -> min p (max 1 l - 1) | None -> p in
            if top >= 1 && cached_above p a top then least (cached_above p a) 1 top else up (top + 1)
        | _ -> up 1

    (* The first msd found is kept (where domains search at once, each
       answer is a true one). *)
    let set_msd x m =
      if Atomic.get x.msd_cache = None then begin
        let cell = Some m in
        logged (fun () -> ignore (Atomic.compare_and_set x.msd_cache cell None));
        Atomic.set x.msd_cache cell
      end

    let msd x =
      match Atomic.get x.msd_cache with
      | Some m -> m
      | None ->
          let m = msd_search None x in
          set_msd x m;
          m

    let msd_bounded limit x = msd_search (Some limit) x

    (* The msd of x when it lies below [limit]; None when the approximations
       below [limit] are all within 1 of 0 (then |x| < 2 * 4^-(limit-1)). *)
    let msd_below limit x =
      match Atomic.get x.msd_cache with
      | Some m -> Some m
      | None ->
          let m = msd_bounded limit x in
          if m >= limit then None
          else begin
            set_msd x m;
            Some m
          end

    (* Numeric conversions. *)

    let of_z z =
      let q = Q.from_z z in
      { cache = Atomic.make (Some (0, z)); msd_cache = Atomic.make None; approx_fn = (fun n -> approx_q q n); rational = Some q }

    let of_int i = of_z (Z.from_int i)
    let of_q q = { (make (fun n -> approx_q q n)) with rational = Some q }
    let of_float f = of_q (Q.from_float f)
    let to_q x n =
      let a = approx x n in
      if Z.sgn a = 0 then q_zero else Q.div (Q.from_z a) (pow4 n)
    let to_float x n = Q.to_float (to_q x n)

    let zero = of_int 0
    let one = of_int 1
    let two = of_int 2
    let four = of_int 4

    (* Shared operands.  A real reached along two paths of an expression,
       as x in x exp (-x), is asked along each at its own precision; when
       the lower request comes first, the real is computed twice, and so is
       everything below it, which doubles at every level of a nest.  A node
       with such an operand learns, from one of its evaluations at n, the
       highest precision n + d the operand was asked meanwhile (its cache
       grew beyond what the node itself asked), and from then on asks the
       operand at n + d first, before any path does: the other requests are
       answered from its cache.

       A node first asked at a high precision learns from an evaluation at
       [learning_precision] first, which costs little beside it where the
       values are moderate: always in [sharing] (tan, arctanh, the inverse
       circular functions, arcsinh, arccosh, for their argument); in a sum
       or a product where it or both its operands are cached and
       [moderate], or, for a sum, none of the three was ever asked (a
       product's digit searches ask its operands first).  Otherwise a node
       learns from its first evaluation at [learning_precision] or above:
       at a low precision, a product of huge factors, such as those that
       make e^4000, costs nearly what it costs at a high one.

       The lower path then gets the operand's approximation at a higher
       precision, shifted, which is within one unit too, though not always
       the integer the operand's function gives there; so this is done with
       the fast paths and [other_answers] on only. *)
    let cached_precision x = match Atomic.get x.cache with Some (p, _) -> p | None -> min_int

    (* The offset d learned, [unknown] before any evaluation at
       learning_precision or above (below, the precisions that operations
       ask are not yet a fixed number of digits beyond their own), or
       [unshared] when none showed another path. *)
    type ahead = int Atomic.t

    let unknown = min_int
    let unshared = min_int + 1
    let learner () : ahead = Atomic.make unknown
    let learning_precision = 16

    (* Whether x's cached approximation puts it below 4^32 in magnitude. *)
    let moderate x = match Atomic.get x.cache with Some (p, a) -> Z.numbits a <= (2 * p) + 64 | None -> false

    let never_asked = List.for_all (fun x -> Atomic.get x.cache = None)

    (* A real whose function may look at the real itself: [evaluate self n]. *)
    let make_self evaluate =
      let self = ref None in
      let x = make (fun n -> evaluate (Option.get !self) n) in
      self := Some x;
      x

    (* Whether an evaluation at n should first learn at learning_precision. *)
    let to_learn n (ahead : ahead) =
      n >= 4 * learning_precision && !fast_paths && !other_answers && Atomic.get ahead = unknown

    let ask_ahead x n (ahead : ahead) =
      let d = Atomic.get ahead in
      if d > unshared && n >= 0 && !fast_paths && !other_answers then
        let p = n + d in
        (* A domain error there (a square root of a radicand that is 0,
           negative at some precisions only) is left to the requests
           themselves, which may not meet it. *)
        if p > cached_precision x && p <= max_precision then try ignore (approx x p) with Invalid_argument _ -> ()

    (* After an evaluation at n that found x's cache at [before] and asked
       it at [asked] itself.  One that found x cached already at that
       precision shows nothing. *)
    let learn x n ~before ~asked (ahead : ahead) =
      if n >= learning_precision then
        let after = cached_precision x in
        if after > asked && after > before then Atomic.set ahead (after - n)
        else if before < asked && Atomic.get ahead = unknown then Atomic.set ahead unshared

    (* [build x] with x's requests planned so. *)
    let sharing x build =
      let inner = build x and ahead = learner () in
      let rec evaluate n =
        if to_learn n ahead then ignore (evaluate learning_precision);
        ask_ahead x n ahead;
        let before = cached_precision x in
        let r = approx inner n in
        learn x n ~before ~asked:min_int ahead;
        r
      in
      make evaluate

    (* Ring operations. *)

    (* x + y, whose requests of y reach [watched] (y itself, or the real
       that y negates) at the same precisions. *)
    let sum x y ~watched =
      let ahead_x = learner () and ahead_y = learner () in
      let rec evaluate self n =
        if to_learn n ahead_x && (moderate self || (moderate x && moderate watched) || never_asked [ self; x; watched ])
        then
          ignore (evaluate self learning_precision);
        ask_ahead watched n ahead_y;
        ask_ahead x n ahead_x;
        let before_x = cached_precision x and before_y = cached_precision watched in
        let b = approx y (n + 1) in
        let a = approx x (n + 1) in
        learn x n ~before:before_x ~asked:(n + 1) ahead_x;
        learn watched n ~before:before_y ~asked:(n + 1) ahead_y;
        Z.fdiv_q_2exp (Z.add_ui (Z.add a b) 2) 2
      in
      make_self evaluate

    let add x y = sum x y ~watched:y

    let neg x =
      let cache = match Atomic.get x.cache with None -> None | Some (p, a) -> Some (p, Z.neg a) in
      {
        cache = Atomic.make cache;
        msd_cache = Atomic.make (Atomic.get x.msd_cache);
        approx_fn = (fun n -> Z.neg (approx x n));
        rational = Option.map Q.neg x.rational;
      }

    let sub x y = sum x (neg y) ~watched:y
    let abs x = make (fun n -> Z.abs (approx x n))

    (* Each factor is asked only for the precision that the other's magnitude
       requires; the bounded search keeps a tiny factor from a long scan. *)
    let mul x y =
      let ahead_x = learner () and ahead_y = learner () in
      let rec evaluate self n =
        if to_learn n ahead_x && (moderate self || (moderate x && moderate y)) then
          ignore (evaluate self learning_precision);
        ask_ahead y n ahead_y;
        ask_ahead x n ahead_x;
        let before_x = cached_precision x and before_y = cached_precision y in
        let h = (n + 2) / 2 in
        let my = msd_bounded (n + 3 - h) y in
        let mx = msd_bounded (n + 3 - h) x in
        let px = max (n - my + 3) h in
        let py = max (n - mx + 3) h in
        let a = approx x px in
        let b = approx y py in
        learn x n ~before:before_x ~asked:px ahead_x;
        learn y n ~before:before_y ~asked:py ahead_y;
        let s = px + py - n in
        round_q (div_pow4 (Z.add_ui (Z.mul a b) 1) s)
      in
      make_self evaluate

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

    (* The square root at n is isqrt (approx x (2n)).  An approximation b at
       a coarser precision p bounds every approximation at 2n: the integers
       of ((b - 1) 4^s - 1, (b + 1) 4^s + 1), s = 2n - p, that is
       [(b - 1) 4^s, (b + 1) 4^s].  When both ends have the same integer
       square root, so has whatever approx x (2n) would answer, and that root
       is the answer: with b at n + sqrt_guard the two roots differ by about
       4^-sqrt_guard / sqrt x, so the bracket nearly always settles, and
       each square root asks its argument a few digits more than it is
       asked, not twice as many.  A small b (x below 4^-(2 sqrt_guard) or
       so) widens the bracket: a second attempt asks the digits its
       magnitude calls for.

       A root that is exactly a multiple of 4^-n (x = 4, or 2 + sqrt 4)
       leaves every such bracket open: its lower end lies just below a
       square, its upper end on or above it.  The answer is then the upper
       end's root r, or r - 1 when the upper end is r^2 itself, which is
       within one unit of the true root without being isqrt (approx x (2n))
       at every n:

         |b - x 4^p| < 1, so x 4^(2n) lies in the open interval
         (lo, hi) = ((b - 1) 4^s, (b + 1) 4^s), and with lo >= 0 the true
         root t = sqrt x 4^n in (sqrt lo, sqrt hi).  r = isqrt hi has
         r <= sqrt hi < r + 1, so t < r + 1; and (r - 1)^2 <= lo gives
         r - 1 <= sqrt lo < t.  Hence |r - t| < 1; and when hi = r^2,
         t < r as well, so that |r - 1 - t| < 1.

       The lower root there serves a radicand just below a square, whose
       approximation b is one below the square's: r would answer its root
       from above an integer that the root never reaches, and the digits of
       that integer would show in its text.

       Only when even that fails (a radicand near 0 at that precision), or
       with the fast paths or [other_answers] off, is the full 2n asked. *)
    let sqrt_guard = 8

    type root_bracket =
      | Settled of Z.t  (* isqrt of every integer of the bracket *)
      | Within_one of Z.t  (* within one unit of the root, not settled *)
      | Open

    (* Whether the last bracket was near a square: then the next is likely
       to be too (the levels of a nest of roots on perfect squares), and
       starts from the remainder (see [sqrt_bracket]).  Only chooses how a
       bracket is computed, never its answer. *)
    let near_square = Atomic.make false

    (* The roots of the integers in [(b - 1) 4^s, (b + 1) 4^s]; raises as the
       full request would when all of them are negative. *)
    let sqrt_bracket b s =
      let hi = Z.mul_2exp (Z.add_ui b 1) (2 * s) in
      if Z.sgn hi < 0 then invalid_arg "Creal.sqrt";
      if Z.compare_si b 1 < 0 then Open (* lo < 0 *)
      else
        (* Most brackets settle from a root with 32 more bits, which needs
           no remainder (a third less work): with F = isqrt (hi 4^32),
           r = floor (F / 2^32) = isqrt hi and f = F mod 2^32,
           frac (sqrt hi) >= f / 2^32, and sqrt hi - sqrt lo =
           w / (sqrt hi + sqrt lo) <= w / r; so f r >= w 2^32 puts
           r <= sqrt lo, that is r^2 <= lo below.  Not after a bracket
           near a square ([near_square]), where this would likely fail and
           the remainder be needed after all; nor with the fast paths off,
           which the tests compare with this. *)
        let early =
          if Atomic.get near_square || not !fast_paths then None
          else
            let scaled = Z.sqrt (Z.mul_2exp hi 64) in
            let r = Z.fdiv_q_2exp scaled 32 in
            Some (r, Z.compare (Z.mul r (Z.fdiv_r_2exp scaled 32)) (Z.mul_2exp z_one ((2 * s) + 33)) >= 0)
        in
        match early with
        | Some (r, true) -> Settled r
        | _ ->
            (* With hi = r^2 + t and lo = hi - w, w = 2 4^s: r^2 <= lo when
               t >= w, and (r - 1)^2 = r^2 - 2r + 1 <= lo when t + 2r - 1 >= w. *)
            let r, t = match early with Some (r, _) -> (r, Z.sub hi (Z.mul r r)) | None -> Z.sqrtrem hi in
            let w = Z.mul_2exp z_one ((2 * s) + 1) in
            let settled = Z.compare t w >= 0 in
            Atomic.set near_square (not settled);
            if settled then Settled r
            else if Z.compare (Z.sub_ui (Z.add t (Z.mul_2exp r 1)) 1) w >= 0 then
              Within_one (if Z.sgn t = 0 then Z.sub_ui r 1 else r)
            else Open

    let sqrt x =
      make (fun n ->
          let full () =
            let a = approx x (2 * n) in
            if Z.sgn a < 0 then invalid_arg "Creal.sqrt" else Z.sqrt a
          in
          (* Up to n = sqrt_guard, 2n is no more than the first attempt.
             The settled attempts give the very integer of the full request,
             and are made with the fast paths off too: otherwise the
             radicand's cache would stay at another precision there, and a
             radicand shared with other users would answer them other
             integers. *)
          if n <= sqrt_guard then full ()
          else
            let p1 = n + sqrt_guard in
            let b = approx x p1 in
            let first = sqrt_bracket b (n - sqrt_guard) in
            let decided = function
              | Settled r -> Some r
              | Within_one r when !fast_paths && !other_answers -> Some r
              | _ -> None
            in
            match first with
            | Settled r -> r
            | _ -> (
                (* b has about 2 p1 + log2 x bits: log4 (1 / sqrt x) more
                   digits widen the margin back to sqrt_guard. *)
                let p2 = p1 + 1 + (((2 * p1) - Z.numbits b + 3) / 4) in
                let second = Z.sgn b > 0 && p2 > p1 + 1 && p2 < 2 * n in
                let narrower = if second then sqrt_bracket (approx x p2) ((2 * n) - p2) else Open in
                match decided narrower with
                | Some r -> r
                | None -> ( match decided first with Some r -> r | None -> full ())))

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
  end

  include Arithmetic
  include Elementary.Make (State) (Arithmetic)

  include Text.Make (struct
    type nonrec t = t

    let approx = approx
    let of_q = of_q
    let of_z = of_z
    let max_precision = max_precision
  end)

  include Floats.Make (struct
    type nonrec t = t
    let approx = approx
    let of_q = of_q
    let to_string = to_string
    let rational = rational
  end)
  let ( +! ) = add
  let ( -! ) = sub
  let ( *! ) = mul
  let ( /! ) = div
end

include Make ()
