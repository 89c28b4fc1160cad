(* The exceptions that the primitive layer raises, registered under the names
   it looks them up by.  Every other module of the library runs [register]
   before its first primitive call.  Also the renaming of a refusal for a
   function that calls another's primitive. *)

(* Releases the state of the runtime's reader of marshalled data, raising
   Failure; a number's reader that runs out of memory calls it, catches the
   Failure, then raises Out_of_memory. *)
external release_reader : unit -> unit = "_calx_release_reader"

let registered = ref false

let register () =
  if not !registered then begin
    registered := true;
    Callback.register_exception "Numbra.Division_by_zero" Division_by_zero;
    Callback.register "Numbra.release_reader" release_reader
  end

(* [f x], a refusal by the primitive [primitive_name] ("<name>: <reason>")
   reported under [name], the function the user called. *)
let renamed primitive_name name f x =
  let prefix = primitive_name ^ ":" in
  let n = String.length prefix in
  try f x
  with Invalid_argument m when String.length m >= n && String.sub m 0 n = prefix ->
    invalid_arg (name ^ String.sub m (n - 1) (String.length m - n + 1))
