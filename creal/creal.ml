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
       approximations are computed (only tests turn them off).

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

    (* Ring operations. *)

    let add x y =
      make (fun n ->
          let b = approx y (n + 1) in
          let a = approx x (n + 1) in
          Z.fdiv_q_2exp (Z.add_ui (Z.add a b) 2) 2)

    let neg x =
      let cache = match Atomic.get x.cache with None -> None | Some (p, a) -> Some (p, Z.neg a) in
      {
        cache = Atomic.make cache;
        msd_cache = Atomic.make (Atomic.get x.msd_cache);
        approx_fn = (fun n -> Z.neg (approx x n));
        rational = Option.map Q.neg x.rational;
      }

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
       magnitude calls for, and only then is the full 2n asked. *)
    let sqrt_guard = 8

    (* isqrt of every integer in [(b - 1) 4^s, (b + 1) 4^s], when it is one
       integer; raises as the full request would when all of them are
       negative. *)
    let sqrt_bracket b s =
      let hi = Z.mul_2exp (Z.add_ui b 1) (2 * s) in
      if Z.sgn hi < 0 then invalid_arg "Creal.sqrt";
      let lo = Z.mul_2exp (Z.sub_ui b 1) (2 * s) in
      if Z.sgn lo < 0 then None
      else
        let r = Z.sqrt hi in
        if Z.compare (Z.mul r r) lo <= 0 then Some r else None

    let sqrt x =
      make (fun n ->
          let full () =
            let a = approx x (2 * n) in
            if Z.sgn a < 0 then invalid_arg "Creal.sqrt" else Z.sqrt a
          in
          (* Up to n = sqrt_guard, 2n is no more than the first attempt.
             The attempts give the very integer of the full request, and are
             made with the fast paths off too: otherwise the radicand's cache
             would stay at another precision there, and a radicand shared
             with other users would answer them other integers. *)
          if n <= sqrt_guard then full ()
          else
            let p1 = n + sqrt_guard in
            let b = approx x p1 in
            match sqrt_bracket b (n - sqrt_guard) with
            | Some r -> r
            | None -> (
                (* b has about 2 p1 + log2 x bits: log4 (1 / sqrt x) more
                   digits widen the margin back to sqrt_guard. *)
                let p2 = p1 + 1 + (((2 * p1) - Z.numbits b + 3) / 4) in
                let second = Z.sgn b > 0 && p2 > p1 + 1 && p2 < 2 * n in
                match if second then sqrt_bracket (approx x p2) ((2 * n) - p2) else None with
                | Some r -> r
                | None -> full ()))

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
