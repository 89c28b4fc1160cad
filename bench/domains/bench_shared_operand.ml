(* Four domains adding a shared 4-limb operand to itself, against four
   domains each adding private copies: a read that wrote into its operand's
   block would make the shared case slower, its cache line passing between
   the cores at every operation.  Prints nanoseconds per sum (the mean of the
   domains' times, best of several runs) and the ratio.

   Then a domain that allocates (so that it needs minor collections, which
   wait for every domain) while another multiplies two 50-Mbit integers:
   its progress during the product against its progress alone.  OCaml 5
   only. *)

module NZ = Numbra.Z
module NZ2 = Numbra.Z2

let domains = 4
let sums = 2_000_000
let runs = 5

(* 4 limbs of 64 bits, the top bit set. *)
let operand = NZ.from_string_base 16 ("f" ^ String.make 63 '7')

(* Nanoseconds per sum in one domain adding [a] to itself. *)
let add_loop a () =
  let start = Unix.gettimeofday () in
  for _ = 1 to sums do
    ignore (Sys.opaque_identity (NZ.add a a))
  done;
  (Unix.gettimeofday () -. start) *. 1e9 /. float_of_int sums

let mean_ns private_copies =
  let running =
    List.init domains (fun _ ->
        let a = if private_copies then NZ2.copy operand else operand in
        Domain.spawn (add_loop a))
  in
  List.fold_left (fun total d -> total +. Domain.join d) 0. running /. float_of_int domains

(* Iterations per millisecond of an allocating loop in another domain,
   while [work] runs in this one. *)
let allocating_rate_during work =
  let running = Atomic.make true in
  let other =
    Domain.spawn (fun () ->
        let count = ref 0 in
        let start = Unix.gettimeofday () in
        while Atomic.get running do
          ignore (Sys.opaque_identity (List.init 100 (fun i -> i)));
          incr count
        done;
        float_of_int !count /. ((Unix.gettimeofday () -. start) *. 1e3))
  in
  Unix.sleepf 0.05;
  let start = Unix.gettimeofday () in
  work ();
  let elapsed = Unix.gettimeofday () -. start in
  Atomic.set running false;
  (Domain.join other, elapsed)

let large_product () =
  let a = NZ.from_string_base 16 (String.make 12_500_000 '9') in
  let b = NZ.from_string_base 16 (String.make 12_500_000 'b') in
  let alone, _ = allocating_rate_during (fun () -> Unix.sleepf 0.3) in
  let during, elapsed = allocating_rate_during (fun () -> ignore (Sys.opaque_identity (NZ.mul a b))) in
  Printf.printf
    "a domain allocating while another multiplies two 50-Mbit integers (%.0f ms): %.0f iterations/ms, alone %.0f (%.2fx)\n"
    (elapsed *. 1e3) during alone (during /. alone)

let () =
  let shared = ref infinity and private_ = ref infinity in
  for _ = 1 to runs do
    shared := min !shared (mean_ns false);
    private_ := min !private_ (mean_ns true)
  done;
  Printf.printf "%d domains, Z.add of a 4-limb operand: shared %.1f ns, private copies %.1f ns, shared / private %.2fx\n"
    domains !shared !private_ (!shared /. !private_);
  large_product ()
