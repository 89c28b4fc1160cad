(* The crash-proof table: every primitive over the hostile values of its
   arguments, each case in a child process.  Prints a line for every case
   that killed its process, and fails if there was any. *)

let tables =
  [ ("integers", Integer_cases.all); ("rationals", Rational_cases.all); ("floats", Float_cases.all);
    ("rounded floats", Rounded_cases.all); ("exact reals", Creal_cases.all);
    ("deep expressions", Stack_cases.all) ]

(* The runner itself must see a death: a write through a null pointer. *)
let () =
  match Harness.run_one (Harness.case "canary" (fun () -> Obj.set_field (Obj.magic 0) 0 (Obj.repr 0))) with
  | Harness.Died _ -> ()
  | Harness.Returned | Harness.Raised ->
      print_endline "the runner did not see a child die";
      exit 2

let () =
  let passed = ref 0 and failed = ref 0 in
  List.iter
    (fun (kind, cases) ->
      let returned, raised, died = Harness.run_cases cases in
      List.iter (fun (name, why) -> Printf.printf "DIED %s: %s\n" name why) died;
      Printf.printf "%s: %d cases, %d returned, %d raised, %d died\n%!" kind (List.length cases) returned
        raised (List.length died);
      passed := !passed + returned + raised;
      failed := !failed + List.length died)
    tables;
  Printf.printf "%d passed, %d failed\n" !passed !failed;
  if !failed > 0 then exit 1
