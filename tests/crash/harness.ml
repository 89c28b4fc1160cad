(* Runs each case of a table in a child process of its own, so that a case
   that aborts, dies by a signal or hangs is reported instead of ending the
   run.  A case passes when its child ends normally, whether the operation
   returned a value or raised an OCaml exception.

   A child has [time_limit] seconds (an alarm, whose default action ends the
   process); the memory it may use is bounded by the caller (the test's dune
   action runs the program under [ulimit -v]). *)

type case = { name : string; run : unit -> unit }

let case name run = { name; run }

(* Far above the slowest case (the deepest negation chain takes about 5 s
   on OCaml 5, whose stacks grow on the heap), so that a loaded machine does
   not turn a slow case into a hang. *)
let time_limit = 30

(* Exit codes of a child that ended normally. *)
let code_returned = 0
let code_raised = 3

type outcome = Returned | Raised | Died of string

let signal_name n =
  let names =
    [ (Sys.sigabrt, "SIGABRT (abort)"); (Sys.sigsegv, "SIGSEGV (invalid memory access)");
      (Sys.sigbus, "SIGBUS"); (Sys.sigfpe, "SIGFPE"); (Sys.sigill, "SIGILL");
      (Sys.sigkill, "SIGKILL"); (Sys.sigalrm, Printf.sprintf "SIGALRM (ran over %d s)" time_limit) ]
  in
  match List.assoc_opt n names with Some s -> s | None -> Printf.sprintf "signal %d" n

let outcome_of_status = function
  | Unix.WEXITED c when c = code_returned -> Returned
  | Unix.WEXITED c when c = code_raised -> Raised
  | Unix.WEXITED c -> Died (Printf.sprintf "exit status %d" c)
  | Unix.WSIGNALED s -> Died (signal_name s)
  | Unix.WSTOPPED s -> Died ("stopped by " ^ signal_name s)

(* In the child: run the case, then collect the young heap, where its
   results are, so that damage done to them shows up in this child.  (A
   full collection would also copy every page of the heap the child shares
   with its parent, for little more.) *)
let run_child c =
  ignore (Unix.alarm time_limit);
  let code =
    match c.run () with
    | () -> code_returned
    | exception _ -> code_raised
  in
  Gc.minor ();
  Unix._exit code

(* What the process maps now, in KB, by /proc/self/statm (in 4 KB pages). *)
let mapped_kb () =
  let ic = open_in "/proc/self/statm" in
  let pages = Scanf.sscanf (input_line ic) "%d" Fun.id in
  close_in ic;
  pages * 4

(* Runs one case in a child and waits for it. *)
let run_one c =
  flush_all ();
  match Unix.fork () with
  | 0 -> run_child c
  | pid -> outcome_of_status (snd (Unix.waitpid [] pid))

(* Runs the cases, [jobs] children at a time, and answers the number of
   cases that returned, the number that raised, and the cases that died with
   the reason, in table order. *)
let run_cases ?(jobs = 8) cases =
  let cases = Array.of_list cases in
  let outcomes = Array.make (Array.length cases) Returned in
  let running = Hashtbl.create jobs in
  let next = ref 0 in
  while !next < Array.length cases || Hashtbl.length running > 0 do
    if !next < Array.length cases && Hashtbl.length running < jobs then begin
      let i = !next in
      incr next;
      flush_all ();
      match Unix.fork () with 0 -> run_child cases.(i) | pid -> Hashtbl.replace running pid i
    end
    else begin
      let pid, status = Unix.wait () in
      outcomes.(Hashtbl.find running pid) <- outcome_of_status status;
      Hashtbl.remove running pid
    end
  done;
  let count o = Array.fold_left (fun n x -> if x = o then n + 1 else n) 0 outcomes in
  let died = ref [] in
  Array.iteri
    (fun i o -> match o with Died why -> died := (cases.(i).name, why) :: !died | _ -> ())
    outcomes;
  (count Returned, count Raised, List.rev !died)
