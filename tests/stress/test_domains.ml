(* Several domains computing at once, each on numbers of its own: the chains
   of chains.ml (integers, rationals, GMP floats and MPFR floats, fresh and in
   place, with collections between the steps, every result checked against
   Zarith) run in four domains, each with its own GMP random state and each
   starting on a different kind.  A primitive that kept state of its own
   without synchronisation, or entered a young block in another domain's
   tables, shows here as a wrong value or a crash.  Then each domain draws
   from a fresh random state and must see the same numbers as the main
   domain saw, and marshals and hashes its own numbers. *)

open OUnit2
open Chains
module N = Numbra

let domains = 4
let steps = 20_000
let fresh_state () = N.Random.randinit (N.Random.Linear_congruential 128)

let chains =
  [| (fun ~state rng -> integer_chain ~steps ~state rng);
     (fun ~state rng -> rational_chain ~steps ~state rng);
     (fun ~state rng -> float_chain ~steps f_ops ~state rng);
     (fun ~state rng -> float_chain ~steps fr_ops ~state rng) |]

(* Numbers drawn from a fresh state, as text. *)
let draws () =
  let state = fresh_state () in
  List.init 200 (fun i -> N.Z.to_string (N.Z.urandomb state (1 + (i * 37 mod 3000))))

let round_trips rng =
  for _ = 1 to 2_000 do
    let x = N.Z.mul_2exp (N.Z.from_int (Random.State.bits rng)) (Random.State.int rng 3000) in
    let q = N.Q.from_zs x (N.Z.add_ui x 1) in
    let x', q' = (Marshal.from_string (Marshal.to_string (x, q) []) 0 : N.Z.t * N.Q.t) in
    if not (N.Z.equal x x' && N.Q.equal q q') then assert_failure "a marshalled number read back different";
    if Hashtbl.hash x <> Hashtbl.hash x' || Hashtbl.hash q <> Hashtbl.hash q' then
      assert_failure "a number read back hashes differently"
  done

let work expected_draws d () =
  let state = fresh_state () and rng = Random.State.make [| 100 + d |] in
  for k = 0 to Array.length chains - 1 do
    chains.((d + k) mod Array.length chains) ~state rng
  done;
  if draws () <> expected_draws then assert_failure (Printf.sprintf "domain %d drew other numbers" d);
  round_trips rng

let test_domains _ =
  let expected_draws = draws () in
  let running = List.init domains (fun d -> Domain.spawn (work expected_draws d)) in
  List.iter Domain.join running

let () =
  N.F.default_prec := prec;
  run_test_tt_main ("domains" >::: [ "chains in several domains at once" >:: test_domains ])
