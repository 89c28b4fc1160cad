(* Random generator states: creation, reproducible draws, the ranges of the
   random integers, and the runtime's refusal to compare or marshal a
   state. *)

open OUnit2
open Support
module R = Numbra.Random

let lc size = R.randinit (R.Linear_congruential size)

let sizes =
  "sizes"
  >:: fun _ ->
  List.iter (fun size -> assert_invalid "Numbra.Random.randinit" (fun () -> lc size)) [ 0; 129; -1; min_int; max_int ];
  List.iter (fun size -> ignore (NZ.urandomb (lc size) 100)) [ 1; 2; 32; 64; 100; 128 ]

let draws state =
  List.map NZ.to_string
    [ NZ.urandomb state 100; NZ.urandomm state (two_to 200); NZ.rrandomb state 77; NZ.urandomb state 3000;
      NZ.urandomm state (z "7") ]

let alike =
  "states made alike draw alike"
  >:: fun _ ->
  List.iter
    (fun size ->
      let a = lc size and b = lc size in
      let first = draws a in
      assert_equal ~printer:(String.concat " ") first (draws b);
      assert_bool "the state advances" (draws a <> first))
    [ 32; 128 ];
  assert_bool "sizes differ" (draws (lc 32) <> draws (lc 128))

let ranges =
  "ranges"
  >:: fun _ ->
  let state = lc 64 in
  assert_z NZ.zero (NZ.urandomb state 0);
  for n = 1 to 150 do
    let u = NZ.urandomb state n and r = NZ.rrandomb state n in
    assert_bool "urandomb below 2^n" (NZ.sgn u >= 0 && NZ.compare u (two_to n) < 0);
    assert_bool "rrandomb in 2^(n-1) .. 2^n - 1" (NZ.compare r (two_to (n - 1)) >= 0 && NZ.compare r (two_to n) < 0);
    let bound = NZ.add_ui (two_to n) 1 in
    let m = NZ.urandomm state bound in
    assert_bool "urandomm below its bound" (NZ.sgn m >= 0 && NZ.compare m bound < 0)
  done;
  assert_z NZ.zero (NZ.urandomm state NZ.one);
  ignore (NZ.urandomb R.default_state 10)

let abstract =
  "compared or marshalled state"
  >:: fun _ ->
  let a = lc 32 and b = lc 32 in
  assert_raises (Invalid_argument "compare: abstract value") (fun () -> a = b);
  assert_raises (Invalid_argument "compare: abstract value") (fun () -> compare a b);
  assert_raises (Invalid_argument "output_value: abstract value (Custom)") (fun () -> Marshal.to_string a []);
  ignore (NZ.urandomb a 50);
  assert_int ~msg:"hash ignores the content" (Hashtbl.hash a) (Hashtbl.hash b)

let tests = "random states" >::: [ sizes; alike; ranges; abstract ]
