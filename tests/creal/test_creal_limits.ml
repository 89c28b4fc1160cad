(* Real limits inside approximations, each case in a child process: the
   address space (the dune action runs this under ulimit -v, 300 MB more
   than the program maps at start-up, and passes the limit in KB), where a
   ballast of mappings leaves too little room for a large approximation,
   which raises Out_of_memory somewhere inside; and the stack, where
   approximations start deep in a plain recursion and meet its end
   somewhere inside.  Afterwards, the ballast dropped, every cache, msd, e's
   series and the probe log of the instance, and new approximations at
   negative, small and large precisions, must be right (against MPFR).

   Real 2 is e, 0 pi, 7 ln 7, 13 e^e (see Instance_check).  A
   child whose checks pass ends normally when nothing was raised, and by
   an exception when the limit was met; one whose checks fail prints them
   and exits with status 4. *)

module Z = Numbra.Z

let mapped_kb = Harness.mapped_kb

let () =
  if Array.length Sys.argv > 1 && Sys.argv.(1) = "--mapped" then begin
    print_int (mapped_kb ());
    exit 0
  end

(* The ballast: mappings of an unlinked file, never touched.  They take
   address space as the limit counts it, and a collection unmaps them at
   once, where freed integers could stay with malloc (its threshold for
   mapping large blocks rises as they are freed) and leave the checks that
   follow without room. *)
let ballast_file =
  let path = Filename.temp_file "creal_limits" ".ballast" in
  let fd = Unix.openfile path [ Unix.O_RDWR ] 0o600 in
  Unix.unlink path;
  fd

let limit_kb = if Array.length Sys.argv > 1 then int_of_string Sys.argv.(1) else 300_000

let fail problems =
  List.iter prerr_endline problems;
  Unix._exit 4

(* The checks of a child, once the limit was met ([met]) or not. *)
let finish problems met = match problems with [] -> if met then raise Exit | problems -> fail problems

(* A case whose set-up or checks raise fails. *)
let guarded case () =
  match case () with
  | () -> ()
  | exception Exit -> raise Exit
  | exception e -> fail [ "unexpected " ^ Printexc.to_string e ]

(* Real [which] of an instance at precisions rising by [step] from [n0],
   with a ballast of integers that leaves [room] KB below the limit at first
   and grows by 256 KB at each request, until a request raises
   Out_of_memory: the requests go on from the state the last one left (e's
   series, the caches), and the one that fails, fails somewhere inside. *)
let memory_case ~which ~n0 ~step ~room () =
  let module F = Creal_unsealed.Make () in
  let module Check = Instance_check.Make (F) in
  let values = Check.shared () in
  let x = (List.nth (Check.constants @ values) which).Instance_check.real in
  let chunk kb = Unix.map_file ballast_file Bigarray.char Bigarray.c_layout true [| kb * 1024 |] in
  let ballast = ref (List.init (max 0 ((limit_kb - mapped_kb () - room) / 1024)) (fun _ -> chunk 1024)) in
  let rec request k =
    if k = 100 then false
    else
      match F.approx x (n0 + (k * step)) with
      | _ ->
          ballast := chunk 256 :: !ballast;
          request (k + 1)
      | exception Out_of_memory -> true
  in
  let met = request 0 in
  ballast := [];
  Gc.compact ();
  finish (Check.all_problems values) met

let rec deep k f = if k = 0 then f () else 1 + deep (k - 1) f

(* The deepest plain recursion that fits in the stack, in frames, found by
   bisection in a child process: on OCaml 4.13 a process that overflows its
   stack many times can have its static data overwritten, so that the cases
   below overflow once each. *)
let deepest () =
  let fits k = match deep k (fun () -> 0) with _ -> true | exception Stack_overflow -> false in
  let rec up k = if fits (2 * k) then up (2 * k) else k in
  let rec bisect lo hi =
    if hi - lo <= 1 then lo
    else
      let mid = lo + ((hi - lo) / 2) in
      if fits mid then bisect mid hi else bisect lo mid
  in
  let from_child, to_parent = Unix.pipe () in
  match Unix.fork () with
  | 0 ->
      let k = up 1024 in
      let out = Unix.out_channel_of_descr to_parent in
      output_string out (string_of_int (bisect k (2 * k)));
      close_out out;
      Unix._exit 0
  | pid ->
      Unix.close to_parent;
      let input = Unix.in_channel_of_descr from_child in
      let top = int_of_string (input_line input) in
      close_in input;
      ignore (Unix.waitpid [] pid);
      top

(* Approximations started deep in the stack, [depth] frames of a plain
   recursion down from 80% of the [top] that fits: real compositions of the
   instance's reals, each attempt deeper by 0.1 to 1% of [top], until one
   meets the end of the stack (in OCaml code, or at the guard before a GMP
   call, which wants 512 KB), which is then somewhere inside the
   approximation. *)
let stack_case ~top ~seed () =
  let module F = Creal_unsealed.Make () in
  let module Check = Instance_check.Make (F) in
  let values = Check.shared () in
  let reals = Array.of_list (List.map (fun v -> v.Instance_check.real) (Check.constants @ values)) in
  let rng = Random.State.make [| seed |] in
  let pick () = reals.(Random.State.int rng (Array.length reals)) in
  let rec attempt k depth =
    if k = 400 then false
    else
      let x = if k mod 2 = 0 then pick () else F.exp (F.sin (F.mul (pick ()) (pick ()))) in
      match deep depth (fun () -> Z.numbits (F.approx x (100 + (37 * k mod 2000)))) with
      | _ -> attempt (k + 1) (depth + (top / 1000) + Random.State.int rng (top / 111))
      | exception Stack_overflow -> true
  in
  finish (Check.all_problems values) (attempt 0 (top / 100 * 80))

let run_table name ~jobs cases =
  let returned, raised, died = Harness.run_cases ~jobs cases in
  List.iter (fun (case, why) -> Printf.printf "FAILED %s: %s\n" case why) died;
  Printf.printf "%s: %d cases, %d met the limit, %d did not, %d failed\n%!" name (List.length cases) raised returned
    (List.length died);
  died = [] && raised > 0

let () =
  let memory =
    List.map
      (fun (which, n0, step, room) ->
        Harness.case
          (Printf.sprintf "real %d from %d by %d, %d KB of room" which n0 step room)
          (guarded (memory_case ~which ~n0 ~step ~room)))
      [ (2, 100_000, 10_000, 27_000); (2, 250_000, 25_000, 26_000); (0, 100_000, 10_000, 28_000);
        (7, 50_000, 5_000, 28_000); (13, 20_000, 2_000, 28_000) ]
  in
  let top = deepest () in
  let stack =
    List.init 6 (fun seed -> Harness.case (Printf.sprintf "deep in the stack, seed %d" seed) (guarded (stack_case ~top ~seed)))
  in
  let memory_ok = run_table "memory" ~jobs:2 memory in
  let stack_ok = run_table "stack" ~jobs:3 stack in
  if not (memory_ok && stack_ok) then exit 1
