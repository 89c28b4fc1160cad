(* MPFR's per-thread caches given back when a thread ends.  Each worker, a
   domain or a system thread that lives only for its work, computes pi at a
   high precision, which fills its thread's cache of that constant (25 KB at
   200 kbit).  After a warm-up, which brings the allocator and the runtime
   to their working sizes, many more such workers must leave the resident
   size about where as many workers computing a square root at that
   precision (which fills no cache) leave it: kept caches would add 25 KB a
   worker.  The two are compared because on some runtimes a thread leaves a
   few kilobytes of its own behind, whatever it computed. *)

open OUnit2
module R = Numbra.FR.Explicit

let prec = 200_000
let nearest = Numbra.FR.Round_nearest
let two = R.from_si 64 nearest 2
let constant () = ignore (Sys.opaque_identity (R.const_pi prec nearest))
let no_cache () = ignore (Sys.opaque_identity (R.sqrt prec nearest two))

(* The growth of the resident size, in megabytes, over [rounds] of [run_batch
   work]. *)
let growth ~run_batch ~rounds work =
  Gc.full_major ();
  let before = Resident.current_mb () in
  for _ = 1 to rounds do run_batch work done;
  Gc.full_major ();
  Resident.current_mb () -. before

(* [run_batch work] runs [work] in a few short-lived workers at once and
   waits for them all; [workers] is how many one batch has. *)
let check_flat ~run_batch ~workers ~rounds =
  ignore (growth ~run_batch ~rounds:(max 1 (rounds / 4)) constant);
  let control = growth ~run_batch ~rounds no_cache in
  let grown = growth ~run_batch ~rounds constant in
  let n = workers * rounds in
  Printf.printf "%d workers: resident size grew by %.1f MB (computing a square root: %.1f MB)\n%!" n grown control;
  let kept_caches = float_of_int (n * prec / 8) /. 1e6 in
  if grown -. control > kept_caches /. 4. then
    assert_failure
      (Printf.sprintf "%d short-lived workers computing pi grew the resident size by %.1f MB, against %.1f MB" n
         grown control)
