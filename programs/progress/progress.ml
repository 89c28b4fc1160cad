(* The progress line is written with Unix.write on the descriptor, not
   through the stderr channel, because the timer's handler may run at any
   point of the program: no channel's state is shared with it.  While
   standard output is written, the signal is blocked, so that the line is
   not written into the middle of the program's output. *)

let active = ref false
let program = ref ""
let what = ref ""
let started = ref 0.
let shown = ref false

let write s = ignore (Unix.write_substring Unix.stderr s 0 (String.length s))

(* "\r" and erase to the end of the line. *)
let erase () =
  if !shown then begin
    write "\r\027[K";
    shown := false
  end

let tick _ =
  if !active then begin
    erase ();
    write (Printf.sprintf "%s: %s (%.0f s)" !program !what (Unix.gettimeofday () -. !started));
    shown := true
  end

let step s = what := s
let timer seconds = ignore (Unix.setitimer Unix.ITIMER_REAL { Unix.it_interval = seconds; it_value = seconds })

let quietly f =
  if not !active then f ()
  else begin
    let old = Unix.sigprocmask Unix.SIG_BLOCK [ Sys.sigalrm ] in
    erase ();
    let restore () = ignore (Unix.sigprocmask Unix.SIG_SETMASK old) in
    match f () with
    | () -> restore ()
    | exception e ->
        restore ();
        raise e
  end

(* A tick that comes after does nothing. *)
let finish () =
  if !active then begin
    timer 0.;
    active := false;
    erase ()
  end

let print s =
  quietly (fun () ->
      print_string s;
      flush stdout)

(* The handler stays installed after [finish]: a signal already on its
   way then finds it, and does nothing. *)
let installed = ref false

let start name =
  if (not !active) && Unix.isatty Unix.stderr then begin
    if not !installed then begin
      installed := true;
      Sys.set_signal Sys.sigalrm (Sys.Signal_handle tick);
      at_exit finish
    end;
    active := true;
    program := name;
    started := Unix.gettimeofday ();
    timer 1.
  end
