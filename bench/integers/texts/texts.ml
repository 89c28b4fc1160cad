(* Z.of_string on decimal texts of 1, 2, 10 and 10 000 limbs (the operand
   of bench_integers: every limb's top bit set), in Zarith's syntax.  Built
   twice, with Zarith and with numbra.zarith (a program cannot link both);
   run.sh runs the two in turn.  Prints one line per size: the limbs and the
   best nanoseconds per call of 7 runs of about 50 ms. *)

let now_ns () = Unix.gettimeofday () *. 1e9

let text limbs =
  let state = Random.State.make [| 1 |] in
  Z.to_string
    (Z.of_string_base 16
       (String.init (16 * limbs) (fun i -> if i = 0 then 'f' else "0123456789abcdef".[Random.State.int state 16])))

let time text n =
  Gc.full_major ();
  let start = now_ns () in
  for _ = 1 to n do
    ignore (Sys.opaque_identity (Z.of_string text))
  done;
  (now_ns () -. start) /. float_of_int n

let () =
  List.iter
    (fun limbs ->
      let t = text limbs in
      let rec grow n = if n >= 1 lsl 26 || time t n *. float_of_int n > 5e6 then n * 10 else grow (n * 10) in
      let n = grow 1 in
      let best = ref infinity in
      for _ = 1 to 7 do
        best := min !best (time t n)
      done;
      Printf.printf "%d %.1f\n%!" limbs !best)
    (match List.tl (Array.to_list Sys.argv) with [] -> [ 1; 2; 10; 10_000 ] | sizes -> List.map int_of_string sizes)
