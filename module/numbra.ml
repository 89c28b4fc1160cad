(* The library's one public module: it gathers the submodules, each built in
   a file of its own, in the order they start up. *)

module Random = Random
module Z = Z
module Z2 = Z2
module Q = Q
module Q2 = Q2
module F = F
module FR = FR

exception Unimplemented = Exceptions.Unimplemented

external is_mpfr_available : unit -> bool = "_calx_is_mpfr_available" [@@noalloc]
external get_runtime_version : unit -> string = "_calx_get_runtime_version"
external get_compile_version : unit -> int * int * int = "_calx_get_compile_version"
external get_mpfr_version : unit -> string = "_calx_get_mpfr_version"

let version = Version.version
let gmp_version = get_runtime_version ()
let mpfr_version = get_mpfr_version ()
