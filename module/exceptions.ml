(* The exceptions that the primitive layer raises, registered under the names
   it looks them up by.  Every other module of the library runs [register]
   before its first primitive call.  Also the renaming of a refusal for a
   function that calls another's primitive. *)

exception Unimplemented of string

(* Releases the state of the runtime's reader of marshalled data, raising
   Failure; a number's reader that runs out of memory calls it, catches the
   Failure, then raises Out_of_memory. *)
external release_reader : unit -> unit = "_calx_release_reader"

(* An exception is printed (by the runtime's report of an uncaught one, by
   Printexc and by the toplevel) under the name its constructor holds, which
   the compiler takes from the library's inner module ("Numbra__Z.Overflow").
   [publish] gives it the public name instead.  A printer registered with
   Printexc would not do: linking Printexc into a program changes how the
   runtime reports every uncaught exception (a failed assertion as "File
   ..., line ...: Assertion failed" in place of "Assert_failure(...)"). *)
let publish exn name = Obj.set_field (Obj.repr (Obj.Extension_constructor.of_val exn)) 0 (Obj.repr name)

let () = publish (Unimplemented "") "Numbra.Unimplemented"

let registered = ref false

let register () =
  if not !registered then begin
    registered := true;
    Callback.register_exception "Numbra.Division_by_zero" Division_by_zero;
    Callback.register_exception "Numbra.Unimplemented" (Unimplemented "foo");
    Callback.register "Numbra.release_reader" release_reader
  end

(* A text in a refusal: between quotes and escaped, cut after 40 bytes (then
   followed by "..."). *)
let quoted s =
  let n = String.length s in
  let shown = if n > 40 then String.sub s 0 40 else s in
  "\"" ^ String.escaped shown ^ "\"" ^ if n > 40 then "..." else ""

(* The refusals of a text by the reader [name]: the byte at position [k] is
   wrong, or there are no digits at all. *)
let invalid_digit name s k =
  invalid_arg (Printf.sprintf "%s: invalid digit '%s' at position %d in %s" name (String.escaped (String.make 1 s.[k])) k (quoted s))

let no_digits name s = invalid_arg (Printf.sprintf "%s: no digits in %s" name (quoted s))

(* [p], read from the default precision cell [cell] by the operation
   [name]: a value outside the precisions [least] to [greatest] is refused
   as the cell's fault. *)
let default_prec cell (least, greatest) name p =
  if p >= least && p <= greatest then p
  else invalid_arg (Printf.sprintf "%s: %d is not a precision (%d to %d); read by %s" cell p least greatest name)

(* [f x], a refusal by the primitive [primitive_name] ("<name>: <reason>")
   reported under [name], the function the user called. *)
let renamed primitive_name name f x =
  let prefix = primitive_name ^ ":" in
  let n = String.length prefix in
  try f x
  with Invalid_argument m when String.length m >= n && String.sub m 0 n = prefix ->
    invalid_arg (name ^ String.sub m (n - 1) (String.length m - n + 1))
