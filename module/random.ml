(* Random generator states. *)

let () = Exceptions.register ()

type randstate_t

type randalg_t = Linear_congruential of int

external randinit_lc : int -> randstate_t = "_calx_randinit_lc"

let randinit (Linear_congruential size) =
  if size > 128 || size < 1 then invalid_arg "Numbra.Random.randinit";
  randinit_lc size

let default_state = randinit (Linear_congruential 128)

(* Seeding: a state seeded alike draws alike. *)
external seed : randstate_t -> int -> unit = "_calx_randseed_si" [@@noalloc]
external seed_bytes : randstate_t -> string -> unit = "_calx_randseed_bytes" [@@noalloc]

(* 32 bytes of the operating system's randomness.  (Without [Fun.protect],
   whose module would change how the runtime reports an uncaught exception
   in every program linking this library.) *)
let self_init state =
  let fail () = failwith "Numbra.Random.self_init: /dev/urandom cannot be read" in
  let ic = try open_in_bin "/dev/urandom" with Sys_error _ -> fail () in
  let bytes = try Some (really_input_string ic 32) with Sys_error _ | End_of_file -> None in
  close_in_noerr ic;
  match bytes with Some b -> seed_bytes state b | None -> fail ()

(* A state's numbers are not for showing: it prints as its type. *)
let pp fmt (_ : randstate_t) = Format.pp_print_string fmt "<Numbra.Random.randstate_t>"
