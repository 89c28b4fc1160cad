(* Numbers shared between domains or threads: handed over and then changed
   in place by their new user, or read by several at once.  Each scenario is
   written once over a way of running work concurrently ([runner]): domains
   on OCaml 5 (test_handover), systhreads on every release
   (test_thread_handover).

   Integers, rationals, GMP floats and MPFR floats are made by one party,
   passed on through an [Atomic] mailbox, as results of a join, or through a
   work queue, and the party that receives them grows and shrinks them in
   place (small integers past the 253 limbs an inline block holds and back,
   rationals likewise), while the party that made them goes on allocating.
   Every result is checked against Zarith.  The floats have no in-place
   forms: their new user computes fresh results from them, checked exactly
   (chains.ml keeps them dyadic). *)

open Chains
module N = Numbra

(* Starts a piece of work; the function returned waits for its result. *)
type runner = { run : 'a. (unit -> 'a) -> unit -> 'a; relax : unit -> unit }

(* A number of each kind and the exact value it must hold. *)
type item = {
  z : N.Z.t;
  mutable exact_z : Z.t;
  q : N.Q.t;
  mutable exact_q : Q.t;
  f : N.F.t;
  fr : N.FR.t;
  exact_float : Q.t;  (** of [f] and of [fr] *)
  mutable small : N.Z.t;  (** made afresh by each party that passes the item on *)
  mutable exact_small : Z.t;
}

(* Sizes of integers in bits: one limb, four limbs, inline blocks near their
   room (253 limbs of 64 bits), and the heap form. *)
let sizes = [| 0; 30; 250; 12_000; 16_190; 20_000 |]

let random_bits rng bits =
  if bits = 0 then Z.zero
  else
  let z = Z.extract (Z.of_bits (String.init ((bits / 8) + 1) (fun _ -> Char.chr (Random.State.int rng 256)))) 0 bits in
  if Random.State.bool rng then Z.neg z else z

let random_dyadic rng =
  let m = random_bits rng (1 + Random.State.int rng 300) in
  scale (Q.of_bigint m) (Random.State.int rng 200 - 100)

let make_item rng i =
  let exact_z = random_bits rng sizes.(i mod Array.length sizes) in
  let exact_q = Q.make (random_bits rng (Random.State.int rng 200)) (Z.succ (Z.abs (random_bits rng 100))) in
  let exact_float = random_dyadic rng in
  let exact_small = Z.of_int i in
  { z = z_of_zarith exact_z; exact_z; q = q_of_zarith exact_q; exact_q; f = f_ops.of_q exact_float;
    fr = fr_ops.of_q exact_float; exact_float; small = z_of_zarith exact_small; exact_small }

(* Exact values through base 16, which converts in linear time. *)
let exact_of_z x = Z.of_string_base 16 (N.Z.to_string_base 16 x)
let exact_of_q x = Q.make (exact_of_z (N.Q.get_num x)) (exact_of_z (N.Q.get_den x))

let failed fmt = Printf.ksprintf failwith fmt

(* Operands every party reads while it changes its own numbers. *)
let four_limbs = Z.sub (Z.shift_left Z.one 250) (Z.of_int 12345)
let shared_four_limbs = z_of_zarith four_limbs
let wide = Q.make (Z.add (Z.shift_left Z.one 3_000) Z.one) (Z.of_int 3)
let shared_wide = q_of_zarith wide

(* In-place steps of an integer: up by a four-limb operand (which outgrows a
   one-limb block), past the inline room by a shift, squared and back by a
   root and a shift; each with the value it must give. *)
let integer_steps =
  [ ((fun z -> N.Z2.add z z shared_four_limbs), fun x -> Z.add x four_limbs);
    ((fun z -> N.Z2.mul_2exp z z 17_000), fun x -> Z.shift_left x 17_000);
    ((fun z -> N.Z2.add_ui z z 12345), fun x -> Z.add x (Z.of_int 12345));
    ((fun z -> N.Z2.mul z z z), fun x -> Z.mul x x);
    ((fun z -> N.Z2.sqrt z z), Z.sqrt);
    ((fun z -> N.Z2.tdiv_q_2exp z z 17_000), fun x -> Z.shift_right_trunc x 17_000);
    ((fun z -> N.Z2.sub z z shared_four_limbs), fun x -> Z.sub x four_limbs);
    ((fun z -> N.Z2.neg z z), Z.neg) ]

let rational_steps =
  [ ((fun q -> N.Q2.mul q q shared_wide), fun x -> Q.mul x wide);
    ((fun q -> N.Q2.add q q shared_wide), fun x -> Q.add x wide);
    ((fun q -> N.Q2.sub q q shared_wide), fun x -> Q.sub x wide);
    ((fun q -> N.Q2.div q q shared_wide), fun x -> Q.div x wide) ]

(* What the receiver of an item does: change its integers and its rational
   in place, compute from its floats, and check everything; then make a
   fresh small integer for the next receiver to grow. *)
let change who it =
  N.Z2.mul_2exp it.small it.small 17_000;
  if not (Z.equal (exact_of_z it.small) (Z.shift_left it.exact_small 17_000)) then
    failed "%s: a small integer grown in place is wrong" who;
  it.exact_small <- Z.succ it.exact_small;
  it.small <- z_of_zarith it.exact_small;
  List.iter (fun (step, exact) -> step it.z; it.exact_z <- exact it.exact_z) integer_steps;
  if not (Z.equal (exact_of_z it.z) it.exact_z) then failed "%s: Z2's steps gave a wrong integer" who;
  List.iter (fun (step, exact) -> step it.q; it.exact_q <- exact it.exact_q) rational_steps;
  if not (Q.equal (exact_of_q it.q) it.exact_q) then failed "%s: Q2's steps gave a wrong rational" who;
  let twice = Q.mul it.exact_float (Q.of_int 2) in
  if not (Q.equal (zarith_of_f (f_ops.add it.f it.f)) twice) then failed "%s: a received F read wrong" who;
  if not (Q.equal (zarith_of_fr (fr_ops.add it.fr it.fr)) twice) then failed "%s: a received FR read wrong" who;
  if not (Q.equal (zarith_of_f it.f) it.exact_float && Q.equal (zarith_of_fr it.fr) it.exact_float) then
    failed "%s: a received float changed" who

(* Garbage that fills the minor heap, so that its blocks are soon reused. *)
let garbage n = ignore (Sys.opaque_identity (List.init n (fun i -> Bytes.create (8 * (i mod 8)))))

(* When one party fails, the others stop waiting for it: they raise
   [Other_failed], and [join_all] reports the first failure that is not. *)
exception Other_failed

let join_all joins =
  let failures = List.filter_map (fun join -> match join () with () -> None | exception e -> Some e) joins in
  match (List.filter (function Other_failed -> false | _ -> true) failures, failures) with
  | e :: _, _ | [], e :: _ -> raise e
  | [], [] -> ()

let guarded stop body () =
  try body () with
  | e ->
      Atomic.set stop true;
      raise e

(* ------------------------------------------------------------------------ *)
(* Through an [Atomic] mailbox: a producer makes items and sends each as soon
   as it is made, and the consumer changes each at once, while the producer
   goes on allocating, so that its minor heap is soon collected and reused.
   The consumer's items come back as its result, and are changed again. *)

let rec receive r stop box =
  match Atomic.exchange box None with
  | Some x -> x
  | None ->
      if Atomic.get stop then raise Other_failed;
      r.relax ();
      receive r stop box

let through_atomic r ~items =
  let stop = Atomic.make false and box = Atomic.make None and received = ref [] in
  let consumer =
    r.run
      (guarded stop (fun () ->
           received :=
             List.init items (fun _ ->
                 let it = receive r stop box in
                 change "consumer" it;
                 it)))
  in
  let producer =
    r.run
      (guarded stop (fun () ->
           let rng = Random.State.make [| 1 |] in
           for i = 1 to items do
             let it = make_item rng i in
             while not (Atomic.compare_and_set box None (Some it)) do
               if Atomic.get stop then raise Other_failed;
               garbage 10;
               r.relax ()
             done
           done))
  in
  join_all [ producer; consumer ];
  List.iter (change "receiver of the results") !received

(* ------------------------------------------------------------------------ *)
(* As results: workers make items and return them; the joining party changes
   them, hands them to new workers as their arguments, and gets them back
   changed once more. *)

let through_join r ~workers ~items =
  let made =
    List.init workers (fun w ->
        r.run (fun () ->
            let rng = Random.State.make [| 2; w |] in
            List.init items (fun i -> make_item rng i)))
  in
  let batches = List.map (fun join -> join ()) made in
  List.iter (List.iter (change "joiner")) batches;
  let changed =
    List.map
      (fun batch ->
        r.run (fun () ->
            List.iter (change "second worker") batch;
            batch))
      batches
  in
  List.iter (fun join -> List.iter (change "joiner again") (join ())) changed

(* ------------------------------------------------------------------------ *)
(* Through a work queue: items go round several workers, each changing them
   in place, [hops] times each before they come back; each party goes on
   allocating once it has passed an item on. *)

type 'a queue = { lock : Mutex.t; nonempty : Condition.t; cells : 'a Queue.t; mutable closed : bool }

let queue () = { lock = Mutex.create (); nonempty = Condition.create (); cells = Queue.create (); closed = false }

let push q x =
  Mutex.lock q.lock;
  Queue.push x q.cells;
  Condition.signal q.nonempty;
  Mutex.unlock q.lock

(* Ends every wait on the queue. *)
let close q =
  Mutex.lock q.lock;
  q.closed <- true;
  Condition.broadcast q.nonempty;
  Mutex.unlock q.lock

(* The next cell, or None once the queue is closed. *)
let pop q =
  Mutex.lock q.lock;
  while Queue.is_empty q.cells && not q.closed do
    Condition.wait q.nonempty q.lock
  done;
  let x = if q.closed then None else Some (Queue.pop q.cells) in
  Mutex.unlock q.lock;
  x

let through_queue r ~workers ~items ~hops =
  let work = queue () and finished = queue () in
  let closing body () =
    try body () with
    | e ->
        close work;
        close finished;
        raise e
  in
  let running =
    List.init workers (fun w ->
        r.run
          (closing (fun () ->
               let rec loop () =
                 match pop work with
                 | None -> ()
                 | Some (it, left) ->
                     change (Printf.sprintf "worker %d" w) it;
                     if left > 1 then push work (it, left - 1) else push finished it;
                     garbage 50;
                     loop ()
               in
               loop ())))
  in
  (* A few items in flight, so that each is taken soon after it is passed on. *)
  let main =
    closing (fun () ->
        let rng = Random.State.make [| 3 |] in
        let in_flight = 2 * workers in
        for i = 1 to items do
          if i > in_flight then (
            match pop finished with Some it -> change "main" it | None -> raise Other_failed);
          push work (make_item rng i, hops);
          garbage 20
        done;
        for _ = 1 to min items in_flight do
          match pop finished with Some it -> change "main" it | None -> raise Other_failed
        done;
        close work)
  in
  join_all ((fun () -> main ()) :: running)

(* ------------------------------------------------------------------------ *)
(* Several readers of the same numbers: sums, products, comparisons, hashes,
   texts and marshalled forms of shared numbers of every kind and size, each
   checked against what one party computed before the readers started. *)

let shared_readers r ~readers ~rounds =
  let rng = Random.State.make [| 4 |] in
  let items = Array.init (2 * Array.length sizes) (make_item rng) in
  let results a b =
    [ N.Z.to_string (N.Z.add a.z b.z);
      N.Z.to_string (N.Z.mul a.z b.z);
      N.Z.to_string (N.Z.tdiv_q a.z shared_four_limbs);
      string_of_int (N.Z.compare a.z b.z);
      string_of_int (Hashtbl.hash a.z);
      N.Z.to_string (N.Z.sqrt (N.Z.abs a.z));
      Marshal.to_string (a.z, a.q, a.f, a.fr) [];
      N.Q.to_string (N.Q.add a.q b.q);
      string_of_int (Hashtbl.hash a.q);
      N.F.to_string (f_ops.add a.f b.f);
      N.FR.to_string (fr_ops.mul a.fr b.fr);
      string_of_int (compare a.fr b.fr) ]
  in
  let n = Array.length items in
  let expected = Array.init n (fun i -> results items.(i) items.((i + 1) mod n)) in
  let check who () =
    for round = 1 to rounds do
      let i = round * 7 mod n in
      let a = items.(i) in
      if results a items.((i + 1) mod n) <> expected.(i) then failed "%s: a shared number read wrong" who;
      let z', q', _, _ = (Marshal.from_string (Marshal.to_string (a.z, a.q, a.f, a.fr) []) 0 : N.Z.t * N.Q.t * N.F.t * N.FR.t) in
      if not (N.Z.equal z' a.z && N.Q.equal q' a.q) then failed "%s: a shared number marshalled wrong" who
    done
  in
  let running = List.init readers (fun k -> r.run (check (Printf.sprintf "reader %d" k))) in
  join_all ((fun () -> check "main" ()) :: running);
  Array.iter
    (fun it ->
      if not (Z.equal (exact_of_z it.z) it.exact_z && Q.equal (exact_of_q it.q) it.exact_q) then
        failed "a shared number changed while read")
    items

(* ------------------------------------------------------------------------ *)
(* Large products, which run without the runtime lock, while the other
   parties allocate and collect (moving blocks, minor and major
   collections, compactions): fresh and in place, into a destination of
   either form, the destination or both operands being the same integer. *)

let large_products r ~parties ~rounds =
  let stop = Atomic.make false in
  let others =
    List.init parties (fun _ ->
        r.run (fun () ->
            let k = ref 0 in
            while not (Atomic.get stop) do
              incr k;
              garbage 200;
              if !k mod 50 = 0 then Gc.compact () else if !k mod 5 = 0 then Gc.minor ();
              r.relax ()
            done))
  in
  let rng = Random.State.make [| 5 |] in
  let product () =
    for _ = 1 to rounds do
      let za = random_bits rng (64 * (6_000 + Random.State.int rng 2_000))
      and zb = random_bits rng (64 * (6_000 + Random.State.int rng 2_000)) in
      let a = z_of_zarith za and b = z_of_zarith zb in
      let expect what got exact = if not (Z.equal (exact_of_z got) exact) then failed "%s: a large product is wrong" what in
      expect "Z.mul" (N.Z.mul a b) (Z.mul za zb);
      expect "Z.mul (square)" (N.Z.mul a a) (Z.mul za za);
      let inline_dest = N.Z2.create () and heap_dest = z_of_zarith zb in
      N.Z2.mul inline_dest a b;
      expect "Z2.mul into a small integer" inline_dest (Z.mul za zb);
      N.Z2.mul heap_dest a b;
      expect "Z2.mul into a large integer" heap_dest (Z.mul za zb);
      let d = z_of_zarith za in
      N.Z2.mul d d b;
      expect "Z2.mul d d b" d (Z.mul za zb);
      let s = z_of_zarith za in
      N.Z2.mul s s s;
      expect "Z2.mul s s s" s (Z.mul za za);
      if not (Z.equal (exact_of_z a) za && Z.equal (exact_of_z b) zb) then failed "a large product changed an operand"
    done
  in
  let outcome = try Ok (product ()) with e -> Error e in
  Atomic.set stop true;
  join_all ((fun () -> match outcome with Ok () -> () | Error e -> raise e) :: others)

(* ------------------------------------------------------------------------ *)
(* Every scenario, over domains or over threads. *)

let tests r =
  let open OUnit2 in
  [ ("through an Atomic" >:: fun _ -> through_atomic r ~items:300);
    ("as join results" >:: fun _ -> through_join r ~workers:4 ~items:60);
    ("through a work queue" >:: fun _ -> through_queue r ~workers:3 ~items:600 ~hops:3);
    ("read by several at once" >:: fun _ -> shared_readers r ~readers:4 ~rounds:500);
    ("large products while others collect" >:: fun _ -> large_products r ~parties:3 ~rounds:4) ]
