(* A run of a second and a half that only waits, for run.sh: a progress
   line must show during it. *)
let () =
  Progress.start "long_run";
  Progress.step "waiting";
  Progress.print "before\n";
  for _ = 1 to 15 do
    Unix.sleepf 0.1
  done;
  Progress.print "after\n";
  Progress.finish ()
