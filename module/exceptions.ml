(* The exceptions that the primitive layer raises, registered under the names
   it looks them up by.  Every other module of the library runs [register]
   before its first primitive call. *)

exception Unimplemented of string

let registered = ref false

let register () =
  if not !registered then begin
    registered := true;
    Callback.register_exception "Numbra.Division_by_zero" Division_by_zero;
    Callback.register_exception "Numbra.Unimplemented" (Unimplemented "foo")
  end
