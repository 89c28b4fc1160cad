(* The primitives' own sums of GMP floats against GMP's, limb for limb (see
   oracle.cpp), from several seeds. *)

external mismatch : int -> int -> string = "_float_sums_mismatch"

let () =
  List.iter
    (fun seed ->
      match mismatch seed 20_000 with
      | "" -> ()
      | failure ->
          Printf.eprintf "seed %d: %s\n" seed failure;
          exit 1)
    [ 1; 2; 3; 4; 5 ]
