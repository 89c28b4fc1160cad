(* Exceptions at random points inside approximations: an allocation
   sampled by Gc.Memprof raises Out_of_memory, Stack_overflow,
   Invalid_argument, Division_by_zero or Sys.Break, as a failed allocation,
   a stack guard, a domain check or an interrupt would there.  Afterwards
   every cache and msd cache of the constants and of the reals approximated,
   the series of e and the probe log must be right (against MPFR), and so
   must every new approximation, at negative, small and large precisions;
   with the fast paths on and off. *)

open OUnit2

let exceptions = [| Out_of_memory; Stack_overflow; Invalid_argument "injected"; Division_by_zero; Sys.Break |]

(* [f ()], with the [countdown]th sampled allocation raising [e]; whether an
   exception passed. *)
let raised_with_fault ~sampling_rate e countdown f =
  let left = ref countdown and armed = ref true in
  let raise_once _ =
    decr left;
    if !armed && !left = 0 then raise e else None
  in
  let tracker = { Gc.Memprof.null_tracker with alloc_minor = raise_once; alloc_major = raise_once } in
  (* OCaml 5 may run a sample's callback late, as late as [stop]: disarmed
     first, so that no fault comes out of [stop] once [f] has ended. *)
  let stop () =
    armed := false;
    Gc.Memprof.stop ()
  in
  ignore (Gc.Memprof.start ~sampling_rate tracker);
  match f () with
  | () ->
      stop ();
      false
  | exception _ ->
      stop ();
      true

(* One instance: its shared reals and compositions of them approximated at
   rising random precisions, each under a fault; then the checks.  Answers
   how many faults passed out of an approximation. *)
let round ~fast rng =
  let module F = Creal_unsealed.Make () in
  let module Check = Instance_check.Make (F) in
  F.fast_paths := fast;
  let values = Check.shared () in
  let reals = Array.of_list (List.map (fun v -> v.Instance_check.real) (Check.constants @ values)) in
  let pick () = reals.(Random.State.int rng (Array.length reals)) in
  let passed = ref 0 in
  for trial = 1 to 12 do
    let n = Random.State.int rng (250 * trial) - 20 in
    let work =
      match Random.State.int rng 4 with
      | 0 -> fun () -> ignore (F.approx (pick ()) n)
      | 1 -> fun () -> ignore (F.approx (F.exp (F.mul (pick ()) (F.of_q (Numbra.Q.from_si 1 5)))) n)
      | 2 -> fun () -> ignore (F.to_string (F.add (pick ()) (pick ())) (max 0 n))
      | _ -> fun () -> ignore (F.approx (F.div (F.ln (F.add (pick ()) F.two)) (pick ())) n)
    in
    let e = exceptions.(Random.State.int rng (Array.length exceptions)) in
    (* log-uniform, 1 to 2^14 *)
    let countdown = 1 + Random.State.int rng (1 lsl Random.State.int rng 15) in
    if raised_with_fault ~sampling_rate:1e-2 e countdown work then incr passed
  done;
  (match Check.all_problems values with
  | [] -> ()
  | problems -> assert_failure (String.concat "\n" problems));
  !passed

let test_faults _ =
  let rng = Random.State.make [| 25 |] in
  let passed = ref 0 in
  for r = 1 to 8 do
    passed := !passed + round ~fast:(r mod 4 <> 0) rng
  done;
  (* Most faults come before the work ends (some 70 of the 96). *)
  assert_bool (Printf.sprintf "only %d faults passed" !passed) (!passed >= 24)

(* e alone, whose series moves on at each finer request: a fault at any of
   its allocations, at each of 300 rising precisions. *)
let test_e_faults _ =
  let rng = Random.State.make [| 2718 |] in
  List.iter
    (fun fast ->
      let module F = Creal_unsealed.Make () in
      let module Check = Instance_check.Make (F) in
      F.fast_paths := fast;
      for i = 1 to 300 do
        let e = exceptions.(i mod Array.length exceptions) in
        let countdown = 1 + Random.State.int rng (1 lsl Random.State.int rng 12) in
        ignore (raised_with_fault ~sampling_rate:0.5 e countdown (fun () -> ignore (F.approx F.e (7 * i))))
      done;
      match Check.all_problems [] with [] -> () | problems -> assert_failure (String.concat "\n" problems))
    [ true; false ]

let suite =
  "faults"
  >::: [ "exceptions at random points inside approximations" >:: test_faults;
         "exceptions inside e's series" >:: test_e_faults ]
