(** Progress of a long run, on standard error when it is a terminal.

    After the first second of a run, a line on standard error shows what the
    run is doing and for how long it has been running, as
    [realprobe: pi (12 s)], rewritten in place every second; it is erased
    when the run ends.  When standard error is not a terminal, nothing is
    written and no timer is set.  Standard output is never touched but by
    {!print}, which writes exactly its text there. *)

val start : string -> unit
(** [start program] begins a run named [program]: it arms a timer (the
    signal [SIGALRM]) when standard error is a terminal.  A program may
    run several times, each from [start] to {!finish} (as a calculator
    each expression it reads), and leaves the timer's signal to this
    module. *)

val step : string -> unit
(** [step what] says what the run does now; it shows at the next tick. *)

val print : string -> unit
(** [print s] writes [s] to standard output and flushes it, with the
    progress line out of the way. *)

val quietly : (unit -> unit) -> unit
(** [quietly f] runs [f] (which writes to standard output or error) with
    the progress line out of the way. *)

val finish : unit -> unit
(** Stops the timer and erases the progress line. *)
