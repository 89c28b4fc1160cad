(* The check is made when [Zarith_signatures] compiles. *)
let () = print_endline "Z and Q have every value of Zarith's, with its type"
