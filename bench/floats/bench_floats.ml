(* Fresh FR.add, FR.mul and FR.sqrt at 53, 113 and 1000 bits, and F.add at
   64 and 1000 bits, timed on Numbra and on MPFR and GMP called directly
   from C++: once with a fresh number per result (init, the operation,
   clear), once into one reused number.  Prints nanoseconds per operation
   and the ratios to the fresh loop; the best of several interleaved runs
   of each loop is kept. *)

module FR = Numbra.FR
module F = Numbra.F

type op = FR_add | FR_mul | FR_sqrt | F_add

external now_ns : unit -> float = "bench_now_ns"

external direct : op -> bool -> int -> string -> string -> int -> float
  = "bench_direct_floats_bytecode" "bench_direct_floats"

let name = function FR_add -> "FR.add" | FR_mul -> "FR.mul" | FR_sqrt -> "FR.sqrt" | F_add -> "F.add"

(* The cases timed by default, and the target of each, as a ratio to the
   fresh C++ loop: small results stay in the OCaml heap, where the C++ loop
   mallocs. *)
let cases = [ (FR_add, 53); (FR_mul, 53); (FR_sqrt, 53); (FR_add, 113); (FR_mul, 113); (FR_sqrt, 113);
              (FR_add, 1000); (F_add, 64); (F_add, 1000) ]

let target op bits = match op with F_add -> 0.8 | FR_add when bits = 1000 -> 1.0 | _ -> 0.7

(* An integer of exactly [bits] bits in base 16, top digit set, from a fixed
   seed: the operands are these integers at the precision [bits], every bit
   of their significands used. *)
let operand seed bits =
  let state = Random.State.make [| seed |] in
  let digits = (bits + 3) / 4 in
  String.init digits (fun i ->
      if i = 0 then "123456789abcdef".[Random.State.int state 15] else "0123456789abcdef".[Random.State.int state 16])

let fr_loop op prec a b n =
  let mode = FR.Round_nearest in
  match op with
  | FR_add -> for _ = 1 to n do ignore (Sys.opaque_identity (FR.Explicit.add prec mode a b)) done
  | FR_mul -> for _ = 1 to n do ignore (Sys.opaque_identity (FR.Explicit.mul prec mode a b)) done
  | _ -> for _ = 1 to n do ignore (Sys.opaque_identity (FR.Explicit.sqrt prec mode a)) done

let f_loop a b n = for _ = 1 to n do ignore (Sys.opaque_identity (F.add a b)) done

let runs = Timing.runs
let time = Timing.time now_ns
let iterations = Timing.iterations now_ns

(* The three loops of one case: Numbra's, and C's with a fresh number per
   result and with one reused. *)
let loops op bits =
  let a_hex = operand 1 bits and b_hex = operand 2 bits in
  let za = Numbra.Z.from_string_base 16 a_hex and zb = Numbra.Z.from_string_base 16 b_hex in
  let ours =
    match op with
    | F_add ->
        F.default_prec := bits;
        f_loop (F.from_z za) (F.from_z zb)
    | _ -> fr_loop op bits (FR.Explicit.from_z bits Round_nearest za) (FR.Explicit.from_z bits Round_nearest zb)
  in
  (ours, (fun n -> ignore (direct op true bits a_hex b_hex n)), fun n -> ignore (direct op false bits a_hex b_hex n))

let measure op bits =
  let loop, _, _ = loops op bits in
  let a_hex = operand 1 bits and b_hex = operand 2 bits in
  let n = iterations loop in
  let fresh = ref infinity and in_place = ref infinity and ours = ref infinity in
  for _ = 1 to runs do
    fresh := min !fresh (direct op true bits a_hex b_hex n);
    in_place := min !in_place (direct op false bits a_hex b_hex n);
    ours := min !ours (time loop n)
  done;
  (!fresh, !in_place, !ours)

(* Arguments, if any, choose the operations and the precisions, as in
   [bench_floats.exe FR.add 53]; with none, every case runs. *)
(* [bench_floats.exe -once LOOP OPERATION BITS N] runs one loop (numbra,
   fresh or in-place) N times and nothing else, for counting instructions
   (instructions.sh). *)
let once = function
  | [ which; op_name; bits; n ] ->
      let op = List.find (fun op -> name op = op_name) [ FR_add; FR_mul; FR_sqrt; F_add ] in
      let ours, fresh, in_place = loops op (int_of_string bits) in
      let n = int_of_string n in
      (match which with "numbra" -> ours n | "fresh" -> fresh n | _ -> in_place n);
      exit 0
  | _ -> prerr_endline "usage: bench_floats.exe -once numbra|fresh|in-place OPERATION BITS N"; exit 2

let () =
  let args = List.tl (Array.to_list Sys.argv) in
  (match args with "-once" :: rest -> once rest | _ -> ());
  let bits = List.filter_map int_of_string_opt args in
  let chosen (op, b) = (List.mem (name op) args || List.for_all (fun a -> int_of_string_opt a <> None) args)
                       && (bits = [] || List.mem b bits) in
  Printf.printf "%-8s %5s %12s %12s %12s %10s %12s %7s\n" "operation" "bits" "C fresh" "C in place" "Numbra"
    "/ C fresh" "/ C in place" "target";
  List.iter
    (fun (op, b) ->
      if chosen (op, b) then begin
        let fresh, in_place, ours = measure op b in
        let ratio = ours /. fresh and goal = target op b in
        Printf.printf "%-8s %5d %9.1f ns %9.1f ns %9.1f ns %9.2fx %11.2fx %6.2fx%s\n%!" (name op) b fresh in_place
          ours ratio (ours /. in_place) goal
          (if ratio <= goal then "" else "  (missed)")
      end)
    cases
