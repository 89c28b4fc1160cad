(* Ends with an uncaught exception of the library, for test_release: the
   runtime reports it by its public name. *)
let () =
  match Sys.argv.(1) with
  | "overflow" -> ignore (Numbra.Z.to_int64 (Numbra.Z.mul_2exp Numbra.Z.one 100))
  | _ -> raise (Numbra.Unimplemented "no such thing")
