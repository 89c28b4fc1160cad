(* The library's one public module: it gathers the submodules, each built in
   a file of its own, in the order they start up. *)

module Random = Random_state
module Z2 = Integers.Z2
module Z = Integers.Z
module Q = Rationals.Q
module Q2 = Rationals.Q2
module F = Floats.F
module FR = Rounded.FR

exception Unimplemented = Exceptions.Unimplemented

external is_mpfr_available : unit -> bool = "_calx_is_mpfr_available" [@@noalloc]
external get_runtime_version : unit -> string = "_calx_get_runtime_version"
external get_compile_version : unit -> int * int * int = "_calx_get_compile_version"
