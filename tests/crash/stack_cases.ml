(* Deep expressions: chains of exact reals whose approximation recurses as
   deep as the chain, down to a GMP call.  Each must give its value or raise
   Stack_overflow (from OCaml's own code, or from the primitives' stack
   guard before a GMP call with too little stack left), never die by a
   signal inside GMP.  (Sums folded over many reals are in memory_bound.ml:
   their approximations take gigabytes before the stack runs out.) *)

open Numbra
module C = Creal

(* A case that must end in a value or Stack_overflow: any other exception
   ends the child with a status that the runner reports. *)
let value_or_stack_overflow f () =
  match f () with
  | () -> ()
  | exception Stack_overflow -> raise Stack_overflow
  | exception e ->
      prerr_endline ("unexpected " ^ Printexc.to_string e);
      Unix._exit 4

let rec negations k x = if k = 0 then x else negations (k - 1) (C.neg x)

let neg_chain depth () =
  let x = negations depth (C.sqrt (C.of_q (Q.from_si 2 3))) in
  ignore (C.approx x 20000)

(* The depths sweep the range in which, without the stack guard, GMP's
   square root at the bottom of the chain ran out of stack (where exactly
   depends on what else the stack holds, the environment included). *)
let depths = [ 100_000; 160_000 ] @ List.init 25 (fun i -> 170_000 + (500 * i)) @ [ 200_000; 400_000 ]

(* A recursion that compares two rationals at every level, as deep as the
   stack lets it: GMP forms the cross products on the stack (about 64 KB for
   these), so the guard must stop it before the stack ends. *)
let rec compare_deep compare a b k = if k = 0 then 0 else compare a b + compare_deep compare a b (k - 1)

let deep_comparisons compare () =
  let a = Q.from_zs (Z.pow_ui (Z.from_int 3) 80_000) (Z.pow_ui (Z.from_int 7) 40_000) in
  let b = Q.from_zs (Z.pow_ui (Z.from_int 5) 60_000) (Z.pow_ui (Z.from_int 2) 100_000) in
  ignore (compare_deep compare a b 100_000_000)

(* The same with the noalloc comparisons of the other kinds, which take
   little stack but have C frames of their own: stopped by the guard too,
   before the stack's end. *)
let deep_noalloc_comparisons () =
  let a = Z.pow_ui (Z.from_int 3) 80_000 and b = Z.pow_ui (Z.from_int 3) 80_001 in
  let f = F.from_z a and g = F.from_z b and x = FR.from_z a and y = FR.from_z b in
  let all a' b' = Z.compare a b + Z.compare_si a' 5 + F.cmp f g + F.cmp_si f 3 + FR.cmp x y + FR.cmp_si y b' in
  ignore (compare_deep all a 7 100_000_000)

(* Comparisons of up to three limbs pass no guard (they call nothing and
   take no stack): the same recursion on them ends in OCaml's own
   Stack_overflow. *)
let deep_small_comparisons () =
  let a = Z.from_int 7 and b = Z.pow_ui (Z.from_int 3) 120 in
  let all a' b' = Z.compare a' b' + Z.compare b b + Z.compare a a + Z.compare b (Z.neg b) in
  ignore (compare_deep all a (Z.from_int 8) 100_000_000)

let in_thread f () =
  let outcome = ref (Ok ()) in
  Thread.join (Thread.create (fun () -> outcome := try Ok (f ()) with e -> Error e) ());
  match !outcome with Ok () -> () | Error e -> raise e

let comparisons =
  [ ("Q.cmp", deep_comparisons Q.cmp); ("compare on Q.t", deep_comparisons Stdlib.compare);
    ("Q.cmp in another thread", in_thread (deep_comparisons Q.cmp));
    ("compare on Q.t in another thread", in_thread (deep_comparisons Stdlib.compare));
    ("Z.compare, F.cmp and FR.cmp", deep_noalloc_comparisons);
    ("Z.compare on one to three limbs", deep_small_comparisons);
    ("Z.compare, F.cmp and FR.cmp in another thread", in_thread deep_noalloc_comparisons) ]

let all =
  List.map
    (fun (name, f) -> Harness.case (name ^ " at every level of a deep recursion") (value_or_stack_overflow f))
    comparisons
  @ List.map
    (fun depth ->
      Harness.case
        (Printf.sprintf "neg chain of %d over sqrt (2/3), approx 20000" depth)
        (value_or_stack_overflow (neg_chain depth)))
    depths
  @ [ Harness.case "neg chain of 172000 in another thread"
        (value_or_stack_overflow (fun () ->
             (* The depth at which, on the main thread, the guard raises:
                OCaml 4.13 cannot report a stack overflow of OCaml code in
                other threads, so a deeper chain would die there anyway. *)
             let outcome = ref (Ok ()) in
             let run () = outcome := (try Ok (neg_chain 172_000 ()) with e -> Error e) in
             Thread.join (Thread.create run ());
             match !outcome with Ok () -> () | Error e -> raise e)) ]
