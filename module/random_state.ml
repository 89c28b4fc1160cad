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

(* 32 bytes of the operating system's randomness. *)
let self_init state =
  let bytes =
    try
      let ic = open_in_bin "/dev/urandom" in
      Fun.protect ~finally:(fun () -> close_in_noerr ic) (fun () -> really_input_string ic 32)
    with Sys_error _ | End_of_file -> failwith "Numbra.Random.self_init: /dev/urandom cannot be read"
  in
  seed_bytes state bytes
