(* Q.add and Q.mul (and Q.neg and Q.inv, on each entry) over tables of
   operands whose numerators and denominators
   are below 2^10, of 30 bits and of two limbs, timed on Numbra, on Zarith and
   on GMP called directly from C++, with a fresh mpq_t per result and with
   one reused ("in place").  Prints nanoseconds per operation and the ratios;
   each loop keeps its best of several runs, the four interleaved run by
   run. *)

module NQ = Numbra.Q

type op = Add | Mul | Neg | Inv

external now_ns : unit -> float = "bench_now_ns"
external direct_mpq : op -> bool -> string array -> int -> float = "bench_direct_mpq"

let name = function Add -> "Q.add" | Mul -> "Q.mul" | Neg -> "Q.neg" | Inv -> "Q.inv"

(* Sizes of the operands' terms: the bits of numerators and denominators. *)
type size = { label : string; bits : int; exact : bool }

let sizes =
  [ { label = "small"; bits = 10; exact = false }; { label = "30-bit"; bits = 30; exact = true };
    { label = "2-limb"; bits = 128; exact = true } ]

(* Sums and products: Numbra at or below Zarith's time for terms of up to
   30 bits. *)
let target op size = match op with (Add | Mul) when size.bits <= 30 -> Some 1.0 | _ -> None

(* A table of [table_size] rationals as base-16 "num/den" texts, in lowest
   terms, from a fixed seed: terms below 2^bits, or of exactly [bits] bits
   before the common factors are removed; numerators of either sign. *)
let table_size = 256

let operands size =
  let state = Random.State.make [| size.bits |] in
  let term () =
    let hex = String.init ((size.bits + 3) / 4) (fun _ -> "0123456789abcdef".[Random.State.int state 16]) in
    let z = Z.of_string_base 16 hex in
    let z = if size.exact then Z.logor z (Z.shift_left Z.one (size.bits - 1)) else Z.extract z 0 size.bits in
    if Z.equal z Z.zero then Z.one else z
  in
  Array.init table_size (fun _ ->
      let num = term () and den = term () in
      let q = Q.make (if Random.State.bool state then Z.neg num else num) den in
      Z.format "%x" q.num ^ "/" ^ Z.format "%x" q.den)

let numbra op (a : NQ.t array) n =
  let mask = table_size - 1 in
  match op with
  | Add -> for k = 1 to n do let i = k land mask in ignore (Sys.opaque_identity (NQ.add a.(i) a.((i + 1) land mask))) done
  | Mul -> for k = 1 to n do let i = k land mask in ignore (Sys.opaque_identity (NQ.mul a.(i) a.((i + 1) land mask))) done
  | Neg -> for k = 1 to n do ignore (Sys.opaque_identity (NQ.neg a.(k land mask))) done
  | Inv -> for k = 1 to n do ignore (Sys.opaque_identity (NQ.inv a.(k land mask))) done

let zarith op (a : Q.t array) n =
  let mask = table_size - 1 in
  match op with
  | Add -> for k = 1 to n do let i = k land mask in ignore (Sys.opaque_identity (Q.add a.(i) a.((i + 1) land mask))) done
  | Mul -> for k = 1 to n do let i = k land mask in ignore (Sys.opaque_identity (Q.mul a.(i) a.((i + 1) land mask))) done
  | Neg -> for k = 1 to n do ignore (Sys.opaque_identity (Q.neg a.(k land mask))) done
  | Inv -> for k = 1 to n do ignore (Sys.opaque_identity (Q.inv a.(k land mask))) done

let runs = Timing.runs
let time = Timing.time now_ns
let iterations = Timing.iterations now_ns

(* The operands as texts (for the C loops), Numbra's and Zarith's. *)
let tables size =
  let texts = operands size in
  let terms s = match String.split_on_char '/' s with [ n; d ] -> (n, d) | _ -> assert false in
  let ours = Array.map (fun s -> let n, d = terms s in NQ.from_zs (Numbra.Z.from_string_base 16 n) (Numbra.Z.from_string_base 16 d)) texts in
  let theirs = Array.map (fun s -> let n, d = terms s in Q.make (Z.of_string_base 16 n) (Z.of_string_base 16 d)) texts in
  (texts, ours, theirs)

let measure op size =
  let texts, ours, theirs = tables size in
  let n = iterations (numbra op ours) in
  let fresh_c = ref infinity and in_place_c = ref infinity and numbra_t = ref infinity and zarith_t = ref infinity in
  for _ = 1 to runs do
    fresh_c := min !fresh_c (direct_mpq op true texts n);
    in_place_c := min !in_place_c (direct_mpq op false texts n);
    numbra_t := min !numbra_t (time (numbra op ours) n);
    zarith_t := min !zarith_t (time (zarith op theirs) n)
  done;
  (!fresh_c, !in_place_c, !numbra_t, !zarith_t)

(* [loop LIBRARY OP SIZE N]: N iterations of one loop (numbra, zarith,
   fresh or in-place C) and nothing else, for counting instructions (a run
   with N = 0 gives what the set-up takes). *)
let run_one_loop library op_name size_label n =
  let op = List.find (fun op -> name op = op_name) [ Add; Mul; Neg; Inv ] in
  let size = List.find (fun s -> s.label = size_label) sizes in
  let texts, ours, theirs = tables size in
  match library with
  | "numbra" -> numbra op ours n
  | "zarith" -> zarith op theirs n
  | "fresh" | "in-place" -> ignore (direct_mpq op (library = "fresh") texts n)
  | _ -> invalid_arg library

(* Arguments, if any, choose the operations and the sizes, as in
   [bench_rationals.exe Q.add small]; with none, everything runs. *)
let () =
  match Array.to_list Sys.argv with
  | [ _; "loop"; library; op; size; n ] -> run_one_loop library op size (int_of_string n); exit 0
  | _ -> ()

let () =
  let args = List.tl (Array.to_list Sys.argv) in
  let chosen all label = match List.filter (fun x -> List.mem (label x) args) all with [] -> all | some -> some in
  let ops = chosen [ Add; Mul; Neg; Inv ] name and sizes = chosen sizes (fun s -> s.label) in
  Printf.printf "%-6s %-7s %10s %10s %10s %10s %8s %9s %9s %7s\n" "op" "terms" "C fresh" "C in place" "Numbra"
    "Zarith" "N/C" "N/C in pl" "N/Zarith" "target";
  List.iter
    (fun op ->
      List.iter
        (fun size ->
          let fresh_c, in_place_c, ours, theirs = measure op size in
          let versus_zarith = ours /. theirs in
          Printf.printf "%-6s %-7s %7.1f ns %7.1f ns %7.1f ns %7.1f ns %7.2fx %8.2fx %8.2fx %7s%s\n%!" (name op) size.label
            fresh_c in_place_c ours theirs (ours /. fresh_c) (ours /. in_place_c) versus_zarith
            (match target op size with Some t -> Printf.sprintf "%.2fx" t | None -> "-")
            (match target op size with Some t when versus_zarith > t -> "  (missed)" | _ -> ""))
        sizes)
    ops
