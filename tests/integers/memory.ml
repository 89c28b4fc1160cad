(* The collector releases GMP storage: loops of short-lived integers, of
   large products and of random states keep the resident size bounded. *)

open OUnit2
open Support

(* Resident set size of this process, in bytes. *)
let resident () =
  let ch = open_in "/proc/self/status" in
  let rec find () =
    match input_line ch with
    | line when String.length line > 6 && String.sub line 0 6 = "VmRSS:" ->
        Scanf.sscanf (String.sub line 6 (String.length line - 6)) " %d kB" (fun kb -> kb * 1024)
    | _ -> find ()
  in
  Fun.protect ~finally:(fun () -> close_in ch) find

let mb = 1024 * 1024

(* Runs [step i] for i below [n], checks the resident size never grows by
   [limit] bytes over what it was before, and returns its peak. *)
let bounded ~limit n step =
  Gc.compact ();
  let before = resident () in
  let peak = ref before in
  for i = 0 to n - 1 do
    step i;
    if i land 1023 = 0 then peak := max !peak (resident ())
  done;
  let peak = max !peak (resident ()) in
  assert_bool (Printf.sprintf "grew by %d MB" ((peak - before) / mb)) (peak - before < limit);
  peak

let short_lived =
  "millions of short-lived integers"
  >:: fun _ ->
  let big = two_to 1000 in
  ignore
    (bounded ~limit:(64 * mb) 2_000_000 (fun i ->
         let x = NZ.add (NZ.from_int i) (NZ.mul_ui big i) in
         ignore (NZ.tdiv_qr x (NZ.from_int 7))))

let large_products =
  "a 100 000-digit integer times one, 100 000 times"
  >:: fun _ ->
  let x = NZ.sub_ui (NZ.pow_ui (z "10") 100_000) 1 in
  let last = ref x in
  let peak = bounded ~limit:(64 * mb) 100_000 (fun _ -> last := NZ.mul !last NZ.one) in
  assert_z x !last;
  assert_bool (Printf.sprintf "resident %d MB" (peak / mb)) (peak < 100 * mb)

let reused_destination =
  "in-place setters reuse their destination"
  >:: fun _ ->
  let d = NZ2.create () in
  let text = String.make 5_000 '7' in
  ignore
    (bounded ~limit:(32 * mb) 100_000 (fun i ->
         NZ2.from_string_base d 10 text;
         NZ2.from_int d i;
         NZ2.mul_2exp d d 20_000));
  assert_z (NZ.mul_2exp (z "99999") 20_000) d

(* A destination that held its limbs inside its block and grew past them
   owns GMP storage from then on, which the collector must release whether
   the block was young or already promoted when it grew. *)
let grown_destinations =
  "destinations grown past their block are released"
  >:: fun _ ->
  ignore
    (bounded ~limit:(64 * mb) 50_000 (fun _ ->
         let d = NZ2.create () in
         NZ2.mul_2exp d NZ.one 100_000));
  let batch = Array.make 100 NZ.zero in
  ignore
    (bounded ~limit:(64 * mb) 500 (fun _ ->
         for i = 0 to Array.length batch - 1 do
           batch.(i) <- NZ2.create ()
         done;
         Gc.minor ();
         Array.iter (fun d -> NZ2.mul_2exp d NZ.one 100_000) batch))

let many_states =
  "random states are released"
  >:: fun _ ->
  ignore
    (bounded ~limit:(64 * mb) 200_000 (fun _ ->
         ignore (NZ.urandomb (Numbra.Random.randinit (Numbra.Random.Linear_congruential 128)) 64)))

let tests = "memory" >::: [ short_lived; large_products; reused_destination; grown_destinations; many_states ]
