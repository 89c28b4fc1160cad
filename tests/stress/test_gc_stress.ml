(* The chains of chains.ml one after the other, each on its own seed, drawing
   their large numbers from the library's default GMP state.

   dune runs this under OCAMLRUNPARAM=s=4k,o=20 as well (see dune). *)

open OUnit2
open Chains

let with_seed seed f _ = f ~state:Numbra.Random.default_state (Random.State.make [| seed |])

let () =
  Numbra.F.default_prec := prec;
  run_test_tt_main
    ("collector stress"
    >::: [ "integers" >:: with_seed 1 (fun ~state rng -> integer_chain ~state rng);
           "rationals" >:: with_seed 2 (fun ~state rng -> rational_chain ~state rng);
           "floats" >:: with_seed 3 (fun ~state rng -> float_chain f_ops ~state rng);
           "rounded floats" >:: with_seed 4 (fun ~state rng -> float_chain fr_ops ~state rng) ])
