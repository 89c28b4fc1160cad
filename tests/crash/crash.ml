(* The crash-proof table: every primitive over the hostile values of its
   arguments, each case in a child process.  Prints a line for every case
   that killed its process, and fails if there was any. *)

let tables = [ ("integers", Integer_cases.all) ]

let () =
  let failed = ref false in
  List.iter
    (fun (kind, cases) ->
      let returned, raised, died = Harness.run_cases cases in
      List.iter (fun (name, why) -> Printf.printf "DIED %s: %s\n" name why) died;
      Printf.printf "%s: %d cases, %d returned, %d raised, %d died\n%!" kind (List.length cases) returned
        raised (List.length died);
      if died <> [] then failed := true)
    tables;
  if !failed then exit 1
