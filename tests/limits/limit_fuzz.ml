(* Random huge operations under small memory and stack limits, one process
   per case: each case is a random operation of a random kind (integers,
   rationals, both floats, texts, marshalled data, exact reals) on operands
   of random sizes, from a few limbs to far beyond the limit, run in a child
   under [ulimit -v] (memory cases) or [ulimit -s] with a deep recursion
   above it (stack cases).  A case passes when its child returns a value or
   raises an OCaml exception; it fails when the child dies by a signal
   (GMP's or MPFR's abort when malloc fails, a SIGSEGV in C code) or exits
   otherwise.  A child still running after [time_limit] seconds is killed
   and counted apart: a slow case, not a failure.

   limit_fuzz.exe [count] [seed] [memory|stack]: count cases from seed (the
   dune test runs a few hundred of each, make fuzz thousands); prints the
   seed of each failed case, which [limit_fuzz.exe --case seed memory|stack]
   reruns in the current process. *)

open Numbra

let time_limit = 10.

(* Sizes: log-uniform from 2^6 to 2^max_log bits. *)
let bits st max_log = int_of_float (2. ** (6. +. Stdlib.Random.State.float st (float_of_int (max_log - 6))))

let big st max_log =
  let n = bits st max_log in
  Z.add_ui (Z.mul_2exp (Z.from_int (1 + Stdlib.Random.State.int st 1000)) n) (Stdlib.Random.State.int st 1000)

let word st max_log = min (bits st max_log) (1 lsl 40)

(* A decimal text of about [n] digits, without building the number. *)
let digits st n = String.init (max 1 n) (fun i -> if i = 0 then '7' else Char.chr (48 + Stdlib.Random.State.int st 10))

let marshal_round_trip v = ignore (Marshal.from_string (Marshal.to_string v []) 0)

(* The operations: a name and a thunk built from the random state. *)
let operations : (string * (Stdlib.Random.State.t -> unit -> unit)) array =
  [| ("Z.mul", fun st -> let a = big st 31 and b = big st 31 in fun () -> ignore (Z.mul a b));
     ("Z.pow_ui", fun st -> let a = big st 12 and k = word st 28 in fun () -> ignore (Z.pow_ui a k));
     ("Z.fib_ui", fun st -> let n = word st 32 in fun () -> ignore (Z.fib_ui n));
     ("Z.lucnum", fun st -> let n = word st 32 in fun () -> ignore (Z.lucnum n));
     ("Z.primorial", fun st -> let n = word st 30 in fun () -> ignore (Z.primorial n));
     ("Z.fac_ui", fun st -> let n = word st 28 in fun () -> ignore (Z.fac_ui n));
     ("Z.bin_ui", fun st -> let n = word st 30 in let k = Stdlib.Random.State.int st (n + 1) in fun () -> ignore (Z.bin_ui (Z.from_int n) k));
     ("Z.sqrt", fun st -> let a = big st 31 in fun () -> ignore (Z.sqrt a));
     ("Z.root", fun st -> let a = big st 31 and k = 2 + Stdlib.Random.State.int st 20 in fun () -> ignore (Z.root a k));
     ("Z.gcdext", fun st -> let a = big st 30 and b = big st 30 in fun () -> ignore (Z.gcdext a b));
     ("Z.tdiv_q", fun st -> let a = big st 31 and b = Z.succ (big st 30) in fun () -> ignore (Z.tdiv_q a b));
     ("Z.powm", fun st ->
        let a = big st 31 and e = big st 14 and m = Z.succ (big st 28) in fun () -> ignore (Z.powm a e m));
     ("Z.nextprime", fun st -> let a = if Stdlib.Random.State.bool st then big st 12 else big st 28 in
        fun () -> ignore (Z.nextprime a));
     ("Z.probab_prime_p", fun st -> let a = if Stdlib.Random.State.bool st then big st 13 else big st 28 in
        fun () -> ignore (Z.probab_prime_p a 10));
     ("Z.perfect_power_p", fun st -> let a = Z.pow_ui (big st 22) (2 + Stdlib.Random.State.int st 6) in
        fun () -> ignore (Z.perfect_power_p a));
     ("Z.remove", fun st -> let f = big st 22 in let a = Z.mul (Z.pow_ui f (1 + Stdlib.Random.State.int st 30)) (big st 24) in
        fun () -> ignore (Z.remove a f));
     ("Z.jacobi", fun st -> let a = big st 30 and b = Z.logior (big st 30) Z.one in fun () -> ignore (Z.jacobi a b));
     ("Z.mul_2exp", fun st -> let a = big st 30 and k = word st 33 in fun () -> ignore (Z.mul_2exp a k));
     ("Z.to_string", fun st -> let a = big st 30 in fun () -> ignore (Z.to_string a));
     ("Z.from_string", fun st -> let s = digits st (bits st 28) in fun () -> ignore (Z.from_string s));
     ("Q.add", fun st -> let a = Q.from_zs (big st 29) (big st 29) and b = Q.from_zs (big st 29) (big st 29) in
        fun () -> ignore (Q.add a b));
     ("Q.cmp", fun st -> let a = Q.from_zs (big st 29) (big st 29) and b = Q.from_zs (big st 29) (big st 29) in
        fun () -> ignore (Q.cmp a b));
     ("Q.to_string", fun st -> let a = Q.from_zs (big st 28) (big st 28) in fun () -> ignore (Q.to_string a));
     ("F.div", fun st -> let p = word st 32 in fun () ->
        F.default_prec := p; ignore (F.div (F.from_si 1) (F.from_si 3)));
     ("F.to_string", fun st -> let p = word st 30 in fun () ->
        F.default_prec := p; ignore (F.to_string (F.div (F.from_si 1) (F.from_si 3))));
     ("FR.exp", fun st -> let p = word st 26 in fun () ->
        ignore (FR.Explicit.exp p FR.Round_nearest (FR.Explicit.from_si 53 FR.Round_nearest 3)));
     ("FR.const_pi", fun st -> let p = word st 27 in fun () -> ignore (FR.Explicit.const_pi p FR.Round_nearest));
     ("FR.mul", fun st -> let p = word st 32 in fun () ->
        let x = FR.Explicit.from_si p FR.Round_nearest 3 in ignore (FR.Explicit.mul p FR.Round_nearest x x));
     ("Marshal Z", fun st -> let a = big st 31 in fun () -> marshal_round_trip a);
     ("Marshal F", fun st -> let p = word st 32 in fun () -> F.default_prec := p; marshal_round_trip (F.from_si 1));
     ("Marshal FR NaN", fun st -> let p = word st 31 in fun () ->
        marshal_round_trip (FR.Explicit.from_string p FR.Round_nearest 16 "@NaN@"));
     ("Creal.approx", fun st ->
        let x = [| Creal.e; Creal.pi; Creal.sqrt Creal.two; Creal.exp (Creal.of_int 7); Creal.ln Creal.two |] in
        let r = x.(Stdlib.Random.State.int st (Array.length x)) and n = word st 24 in
        fun () -> ignore (Creal.approx r n));
     ("Creal.to_string", fun st -> let n = word st 22 in fun () -> ignore (Creal.to_string Creal.pi n)) |]

(* A stack case: the operation at the bottom of a recursion as deep as
   [depth], and at every level below [every] levels from the bottom. *)
let rec recurse f depth every = if depth = 0 then (f (); 0) else
  let r = recurse f (depth - 1) every in
  if depth < every then f ();
  r + 1

let run_case seed mode =
  let st = Stdlib.Random.State.make [| seed |] in
  let name, make = operations.(Stdlib.Random.State.int st (Array.length operations)) in
  let f = make st in
  ignore name;
  match mode with
  | `Memory -> f ()
  | `Stack -> ignore (recurse f (Stdlib.Random.State.int st 10_000_000) (Stdlib.Random.State.int st 50))

(* What this program maps at start-up, in KB (OCaml 5 reserves some hundreds
   of megabytes of address space for its domains): the memory limits are
   counted above it. *)
let mapped_kb =
  let ic = open_in "/proc/self/statm" in
  let pages = Scanf.sscanf (input_line ic) "%d" Fun.id in
  close_in ic;
  pages * 4

(* The limits a case runs under, from its seed: 100 to 800 MB above what the
   program maps at start-up, or a stack of 64 KB to 4 MB. *)
let limits seed mode =
  let st = Stdlib.Random.State.make [| seed; 1 |] in
  match mode with
  | `Memory -> Printf.sprintf "ulimit -v %d" (mapped_kb + 100_000 + Stdlib.Random.State.int st 700_000)
  | `Stack ->
      Printf.sprintf "ulimit -v %d; ulimit -s %d" (mapped_kb + 4_000_000) (64 + Stdlib.Random.State.int st 4000)

let mode_of = function "memory" -> `Memory | "stack" -> `Stack | m -> failwith ("no mode " ^ m)

let () =
  match Array.to_list Sys.argv with
  | [ _; "--case"; seed; mode ] -> (
      match run_case (int_of_string seed) (mode_of mode) with () -> exit 0 | exception _ -> exit 3)
  | _ :: rest ->
      let count, seed, mode =
        match rest with
        | [ c; s; m ] -> (int_of_string c, int_of_string s, m)
        | [ c; s ] -> (int_of_string c, int_of_string s, "memory")
        | [ c ] -> (int_of_string c, 1, "memory")
        | _ -> (300, 1, "memory")
      in
      let m = mode_of mode in
      let jobs = match Sys.getenv_opt "NUMBRA_LIMIT_JOBS" with Some j -> int_of_string j | None -> 4 in
      let running = Hashtbl.create jobs in
      let next = ref 0 and returned = ref 0 and raised = ref 0 and slow = ref 0 and failed = ref [] in
      let start i =
        let s = seed + i in
        let cmd = Printf.sprintf "%s; exec %s --case %d %s" (limits s m) Sys.executable_name s mode in
        let pid = Unix.create_process "/bin/sh" [| "/bin/sh"; "-c"; cmd |] Unix.stdin Unix.stdout Unix.stderr in
        Hashtbl.replace running pid (s, Unix.gettimeofday ())
      in
      while !next < count || Hashtbl.length running > 0 do
        if !next < count && Hashtbl.length running < jobs then (start !next; incr next)
        else begin
          match Unix.waitpid [ Unix.WNOHANG ] (-1) with
          | 0, _ ->
              let now = Unix.gettimeofday () in
              Hashtbl.iter (fun pid (_, t) -> if now -. t > time_limit then (try Unix.kill pid Sys.sigkill with _ -> ())) running;
              Unix.sleepf 0.01
          | pid, status ->
              let s, t = Hashtbl.find running pid in
              Hashtbl.remove running pid;
              (match status with
               | Unix.WEXITED 0 -> incr returned
               | Unix.WEXITED 3 -> incr raised
               | Unix.WSIGNALED n when n = Sys.sigkill && Unix.gettimeofday () -. t > time_limit -> incr slow
               | Unix.WEXITED c -> failed := (s, Printf.sprintf "exit status %d" c) :: !failed
               | Unix.WSIGNALED n -> failed := (s, Printf.sprintf "signal %d" n) :: !failed
               | Unix.WSTOPPED _ -> failed := (s, "stopped") :: !failed)
          | exception Unix.Unix_error (Unix.EINTR, _, _) -> ()
        end
      done;
      List.iter (fun (s, why) -> Printf.printf "FAILED case %d (%s): %s\n" s mode why) (List.rev !failed);
      Printf.printf "%s limits, seeds %d to %d: %d cases, %d returned, %d raised, %d slow (killed after %.0f s), %d failed\n"
        mode seed (seed + count - 1) count !returned !raised !slow time_limit (List.length !failed);
      if !failed <> [] then exit 1
  | [] -> ()
