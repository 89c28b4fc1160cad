(* Z.add, Z.mul, Z2.add and Z.to_string on operands of 1, 2, 10 and 10 000
   limbs, timed on Numbra, on Zarith and on GMP called directly from C++
   with a fresh mpz_t per result.  Prints nanoseconds per operation and the ratios; the best of
   several runs of each loop is kept.  Then loops against Zarith: the mixed
   loop of products, sums and comparisons on 70- to 140-bit values, the same
   kind of work written as a user would, and loops on integers below 2^61.

   Z2.add is timed against its twin, a C++ loop adding into one reused
   mpz_t, and also compared with the fresh C++ add; Zarith, which has no
   in-place form, adds into fresh integers there. *)

module NZ = Numbra.Z
module NZ2 = Numbra.Z2
module Zarith = Z

type op = Add | Mul | Add_in_place | To_string

external now_ns : unit -> float = "bench_now_ns"
external direct_gmp : op -> string -> string -> int -> float = "bench_direct_gmp"

let name = function
  | Add -> "Z.add"
  | Mul -> "Z.mul"
  | Add_in_place -> "Z2.add"
  | To_string -> "Z.to_string"

(* Targets, as ratios to C++: a fresh one-limb sum at half the C++ loop's
   time (its digits stay in the OCaml heap, where the C++ loop mallocs), the
   rest at about its time. *)
let target op limbs =
  match op with
  | Add when limbs = 1 -> 0.5
  | _ -> if limbs < 10 then 1.2 else if limbs < 10_000 then 1.1 else 1.03

(* An operand of exactly [limbs] 64-bit limbs, the top one with its high
   bit set, from a fixed seed. *)
let operand seed limbs =
  let state = Random.State.make [| seed |] in
  let hex = String.init (16 * limbs) (fun i -> if i = 0 then 'f' else "0123456789abcdef".[Random.State.int state 16]) in
  hex

(* One loop per operation and library, each calling the operation directly. *)
let numbra op a b n =
  (match op with
  | Add -> for _ = 1 to n do ignore (Sys.opaque_identity (NZ.add a b)) done
  | Mul -> for _ = 1 to n do ignore (Sys.opaque_identity (NZ.mul a b)) done
  | Add_in_place ->
      let d = NZ2.create () in
      for _ = 1 to n do NZ2.add d a b done;
      ignore (Sys.opaque_identity d)
  | To_string -> for _ = 1 to n do ignore (Sys.opaque_identity (NZ.to_string a)) done)

let zarith op a b n =
  match op with
  | Add | Add_in_place -> for _ = 1 to n do ignore (Sys.opaque_identity (Zarith.add a b)) done
  | Mul -> for _ = 1 to n do ignore (Sys.opaque_identity (Zarith.mul a b)) done
  | To_string -> for _ = 1 to n do ignore (Sys.opaque_identity (Zarith.to_string a)) done

let runs = Timing.runs
let time = Timing.time now_ns
let iterations = Timing.iterations now_ns

let measure op limbs =
  let a_hex = operand 1 limbs and b_hex = operand 2 limbs in
  let a = NZ.from_string_base 16 a_hex and b = NZ.from_string_base 16 b_hex in
  let za = Zarith.of_string_base 16 a_hex and zb = Zarith.of_string_base 16 b_hex in
  let n = iterations (numbra op a b) in
  (* The three are interleaved run by run, so that a change in the machine's
     load falls on all of them alike. *)
  let c = ref infinity and fresh_c = ref infinity and ours = ref infinity and theirs = ref infinity in
  for _ = 1 to runs do
    c := min !c (direct_gmp op a_hex b_hex n);
    if op = Add_in_place then fresh_c := min !fresh_c (direct_gmp Add a_hex b_hex n);
    ours := min !ours (time (numbra op a b) n);
    theirs := min !theirs (time (zarith op za zb) n)
  done;
  (!c, !fresh_c, !ours, !theirs)

(* The mixed loop: over a table of 70-bit values a and b and 140-bit values
   c, compute (a * b + c) and compare it with c, for every index; a loop
   counts as one product, one sum and one comparison. *)
let mixed_size = 256

let mixed_hex seed bits =
  let state = Random.State.make [| seed |] in
  Array.init mixed_size (fun _ ->
      String.init (bits / 4) (fun i -> if i = 0 then '8' else "0123456789abcdef".[Random.State.int state 16]))

let mixed_numbra a b c n =
  let above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) in
    let s = NZ.add (NZ.mul a.(i) b.(i)) c.((i * 7) land (mixed_size - 1)) in
    if NZ.compare s c.(i) > 0 then incr above
  done;
  ignore (Sys.opaque_identity !above)

let mixed_zarith a b c n =
  let above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) in
    let s = Zarith.add (Zarith.mul a.(i) b.(i)) c.((i * 7) land (mixed_size - 1)) in
    if Zarith.compare s c.(i) > 0 then incr above
  done;
  ignore (Sys.opaque_identity !above)

let mixed_target = 0.7

let measure_mixed () =
  let a = mixed_hex 3 72 and b = mixed_hex 4 68 and c = mixed_hex 5 140 in
  let ours_of = Array.map (NZ.from_string_base 16) and theirs_of = Array.map (Zarith.of_string_base 16) in
  let na = ours_of a and nb = ours_of b and nc = ours_of c in
  let za = theirs_of a and zb = theirs_of b and zc = theirs_of c in
  let n = iterations (mixed_numbra na nb nc) in
  let ours = ref infinity and theirs = ref infinity in
  for _ = 1 to runs do
    ours := min !ours (time (mixed_numbra na nb nc) n);
    theirs := min !theirs (time (mixed_zarith za zb zc) n)
  done;
  let ratio = !ours /. !theirs in
  Printf.printf "%-12s %6s %12s %9.1f ns %9.1f ns %10s %12.2fx %6.2fx%s\n%!" "mixed" "70-140" "-" !ours !theirs "-" ratio
    mixed_target
    (if ratio <= mixed_target then "" else "  (missed)")

(* The user's loop: the same kind of work written as a program would write
   it, over values of varied lengths (a of 65 to
   80 bits, b of 60 to 70, c of 130 to 140, s below 2^60): per iteration one
   product, one difference, two sums (one of them a two-limb and a one-limb
   value, one into a running total) and two comparisons, one by [compare]
   and one by an infix operator. *)
let user_hex seed low high =
  let state = Random.State.make [| seed |] in
  Array.init mixed_size (fun _ ->
      let bits = low + Random.State.int state (high - low + 1) in
      let digits = (bits + 3) / 4 in
      let top = "1248".[(bits - 1) mod 4] in
      String.init digits (fun i -> if i = 0 then top else "0123456789abcdef".[Random.State.int state 16]))

let user_numbra a b c s n =
  let total = ref NZ.zero and above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) and j = (k * 7) land (mixed_size - 1) in
    let d = NZ.sub (NZ.mul a.(i) b.(j)) c.(j) in
    let r = NZ.add a.(j) s.(i) in
    if NZ.compare d c.(i) > 0 then incr above;
    if NZ.Operators.(r >! a.(i)) then incr above;
    total := NZ.add !total r
  done;
  ignore (Sys.opaque_identity (!above, !total))

let user_zarith a b c s n =
  let total = ref Zarith.zero and above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) and j = (k * 7) land (mixed_size - 1) in
    let d = Zarith.((a.(i) * b.(j)) - c.(j)) in
    let r = Zarith.(a.(j) + s.(i)) in
    if Zarith.compare d c.(i) > 0 then incr above;
    if Zarith.gt r a.(i) then incr above;
    total := Zarith.(!total + r)
  done;
  ignore (Sys.opaque_identity (!above, !total))

(* Loops on integers below 2^61, which Zarith keeps unboxed: products of
   30-bit values plus a 60-bit value, compared with another ("mul-add"); a
   running sum of 30-bit values ("sum"). *)
let small_ints seed bits =
  let state = Random.State.make [| seed |] in
  Array.init mixed_size (fun _ -> Random.State.bits state land ((1 lsl bits) - 1))

let mul_add_numbra x y n =
  let above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) and j = (k * 7) land (mixed_size - 1) in
    let s = NZ.add (NZ.mul x.(i) x.(j)) y.(i) in
    if NZ.compare s y.(j) > 0 then incr above
  done;
  ignore (Sys.opaque_identity !above)

let mul_add_zarith x y n =
  let above = ref 0 in
  for k = 1 to n do
    let i = k land (mixed_size - 1) and j = (k * 7) land (mixed_size - 1) in
    let s = Zarith.add (Zarith.mul x.(i) x.(j)) y.(i) in
    if Zarith.compare s y.(j) > 0 then incr above
  done;
  ignore (Sys.opaque_identity !above)

let sum_numbra x n =
  let total = ref NZ.zero in
  for k = 1 to n do
    total := NZ.add !total x.(k land (mixed_size - 1))
  done;
  ignore (Sys.opaque_identity !total)

let sum_zarith x n =
  let total = ref Zarith.zero in
  for k = 1 to n do
    total := Zarith.add !total x.(k land (mixed_size - 1))
  done;
  ignore (Sys.opaque_identity !total)

(* Best of [runs] of two loops, interleaved. *)
let versus ours_loop theirs_loop =
  let n = iterations ours_loop in
  let ours = ref infinity and theirs = ref infinity in
  for _ = 1 to runs do
    ours := min !ours (time ours_loop n);
    theirs := min !theirs (time theirs_loop n)
  done;
  (!ours, !theirs)

let print_loop name sizes (ours, theirs) target =
  let ratio = ours /. theirs in
  Printf.printf "%-12s %6s %12s %9.1f ns %9.1f ns %10s %12.2fx %6.2fx%s\n%!" name sizes "-" ours theirs "-" ratio target
    (if ratio <= target then "" else "  (missed)")

let loop_names = [ "mixed"; "user"; "mul-add"; "sum" ]

(* The two sides of a loop, Numbra's and Zarith's, over their tables. *)
let loop_pair = function
  | "mixed" ->
      let a = mixed_hex 3 72 and b = mixed_hex 4 68 and c = mixed_hex 5 140 in
      let ours_of = Array.map (NZ.from_string_base 16) and theirs_of = Array.map (Zarith.of_string_base 16) in
      (mixed_numbra (ours_of a) (ours_of b) (ours_of c), mixed_zarith (theirs_of a) (theirs_of b) (theirs_of c))
  | "user" ->
      let a = user_hex 6 65 80 and b = user_hex 7 60 70 and c = user_hex 8 130 140 and s = user_hex 9 40 59 in
      let ours_of = Array.map (NZ.from_string_base 16) and theirs_of = Array.map (Zarith.of_string_base 16) in
      ( user_numbra (ours_of a) (ours_of b) (ours_of c) (ours_of s),
        user_zarith (theirs_of a) (theirs_of b) (theirs_of c) (theirs_of s) )
  | "mul-add" ->
      let x = small_ints 10 30 and y = small_ints 11 60 in
      ( mul_add_numbra (Array.map NZ.from_int x) (Array.map NZ.from_int y),
        mul_add_zarith (Array.map Zarith.of_int x) (Array.map Zarith.of_int y) )
  | _ ->
      let x = small_ints 12 30 in
      (sum_numbra (Array.map NZ.from_int x), sum_zarith (Array.map Zarith.of_int x))

(* [bench_integers.exe count LOOP LIBRARY N]: one run of N iterations of one
   side of a loop (numbra or zarith), for counting instructions (the
   difference of two counts, of N and 2N iterations, over N); [count
   OPERATION LIMBS LIBRARY N] the same for one operation of the table. *)
let count_loop loop library n =
  let ours, theirs = loop_pair loop in
  (if library = "zarith" then theirs else ours) n

let count_op op_name limbs library n =
  let op = List.find (fun op -> name op = op_name) [ Add; Mul; Add_in_place; To_string ] in
  let a_hex = operand 1 limbs and b_hex = operand 2 limbs in
  if library = "zarith" then zarith op (Zarith.of_string_base 16 a_hex) (Zarith.of_string_base 16 b_hex) n
  else numbra op (NZ.from_string_base 16 a_hex) (NZ.from_string_base 16 b_hex) n

let measure_loop = function
  | "mixed" -> measure_mixed ()
  | "user" ->
      let a = user_hex 6 65 80 and b = user_hex 7 60 70 and c = user_hex 8 130 140 and s = user_hex 9 40 59 in
      let ours_of = Array.map (NZ.from_string_base 16) and theirs_of = Array.map (Zarith.of_string_base 16) in
      print_loop "user" "65-140"
        (versus
           (user_numbra (ours_of a) (ours_of b) (ours_of c) (ours_of s))
           (user_zarith (theirs_of a) (theirs_of b) (theirs_of c) (theirs_of s)))
        0.7
  | "mul-add" ->
      let x = small_ints 10 30 and y = small_ints 11 60 in
      print_loop "mul-add" "< 2^61"
        (versus
           (mul_add_numbra (Array.map NZ.from_int x) (Array.map NZ.from_int y))
           (mul_add_zarith (Array.map Zarith.of_int x) (Array.map Zarith.of_int y)))
        2.0
  | _ ->
      let x = small_ints 12 30 in
      print_loop "sum" "< 2^61" (versus (sum_numbra (Array.map NZ.from_int x)) (sum_zarith (Array.map Zarith.of_int x))) 2.0

(* Arguments, if any, choose the operations (mixed for the mixed loop) and
   the sizes in limbs to time, as in [bench_integers.exe Z.add 1 16]; with
   none, everything runs. *)
let () =
  match Array.to_list Sys.argv with
  | [ _; "count"; loop; library; n ] ->
      count_loop loop library (int_of_string n);
      exit 0
  | [ _; "count"; op; limbs; library; n ] ->
      count_op op (int_of_string limbs) library (int_of_string n);
      exit 0
  | _ -> ()

let () =
  let args = List.tl (Array.to_list Sys.argv) in
  let all = [ Add; Mul; Add_in_place; To_string ] in
  let named = List.filter (fun op -> List.mem (name op) args) all in
  let loops = List.filter (fun l -> List.mem l args) loop_names in
  let ops = if named = [] && loops = [] then all else named in
  let sizes = match List.filter_map int_of_string_opt args with [] -> [ 1; 2; 10; 10_000 ] | some -> some in
  Printf.printf "%-12s %6s %12s %12s %12s %10s %13s %7s\n" "operation" "limbs" "C++ GMP" "Numbra" "Zarith"
    "Numbra/C++" "Numbra/Zarith" "target";
  List.iter
    (fun op ->
      List.iter
        (fun limbs ->
          let c, fresh_c, ours, theirs = measure op limbs in
          let ratio = ours /. c and goal = target op limbs in
          Printf.printf "%-12s %6d %9.1f ns %9.1f ns %9.1f ns %9.2fx %12.2fx %6.2fx%s%s\n%!" (name op) limbs c ours
            theirs ratio (ours /. theirs) goal
            (if ratio <= goal then "" else "  (missed)")
            (if op = Add_in_place then Printf.sprintf "  (%.2fx the fresh C++ add)" (ours /. fresh_c) else ""))
        sizes)
    ops;
  List.iter measure_loop (if named = [] && loops = [] then loop_names else loops)
