(* What the single-operation benchmarks share: how one loop is timed and how
   many iterations it is given.  [now] is the benchmark's clock, in
   nanoseconds (its C++ stubs read the same clock for the C loops). *)

(* Each loop keeps its best of [runs]. *)
let runs = 7

(* Nanoseconds per iteration of [loop n], from a collected heap. *)
let time now loop n =
  Gc.full_major ();
  let start = now () in
  loop n;
  (now () -. start) /. float_of_int n

(* Iterations enough for about 50 ms. *)
let iterations now loop =
  let rec grow n = if n >= 1 lsl 26 || time now loop n *. float_of_int n > 5e6 then n * 10 else grow (n * 10) in
  grow 1
