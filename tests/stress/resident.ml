(* Resident memory of this process, from /proc/self/status, in megabytes. *)

let field name =
  let ic = open_in "/proc/self/status" in
  let rec scan () =
    match input_line ic with
    | line when String.length line > String.length name && String.sub line 0 (String.length name) = name ->
        Scanf.sscanf (String.sub line (String.length name) (String.length line - String.length name))
          " %d kB" (fun kb -> kb)
    | _ -> scan ()
    | exception End_of_file -> 0
  in
  let kb = Fun.protect ~finally:(fun () -> close_in ic) scan in
  float_of_int kb /. 1024.

(* The peak since the process started, and the present size. *)
let peak_mb () = field "VmHWM:"
let current_mb () = field "VmRSS:"

(* Runs [f] in a fresh child process and answers the child's peak resident
   size in megabytes, or fails when the child does not end normally.  A
   child starts small, so its peak is that of [f]. *)
let peak_of f =
  let r, w = Unix.pipe () in
  flush_all ();
  match Unix.fork () with
  | 0 ->
      Unix.close r;
      ignore (Unix.alarm 60);
      f ();
      let msg = Printf.sprintf "%.1f" (peak_mb ()) in
      ignore (Unix.write_substring w msg 0 (String.length msg));
      Unix._exit 0
  | pid ->
      Unix.close w;
      let ic = Unix.in_channel_of_descr r in
      let answer = try input_line ic with End_of_file -> "" in
      close_in ic;
      (match snd (Unix.waitpid [] pid) with
      | Unix.WEXITED 0 -> ()
      | Unix.WEXITED c -> failwith (Printf.sprintf "the child exited with status %d" c)
      | Unix.WSIGNALED s | Unix.WSTOPPED s -> failwith (Printf.sprintf "the child died by signal %d" s));
      float_of_string answer
