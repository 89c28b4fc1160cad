(* Random generator states. *)

let () = Exceptions.register ()

type randstate_t

type randalg_t = Linear_congruential of int

external randinit_lc : int -> randstate_t = "_calx_randinit_lc"

let randinit (Linear_congruential size) =
  if size > 128 || size < 1 then invalid_arg "Numbra.Random.randinit";
  randinit_lc size

let default_state = randinit (Linear_congruential 128)
