(* Blocks move: the minor collector promotes young integers and compaction
   moves old ones, which leaves the digit pointer of an integer held inside
   its block aimed at the old place unless every read aims it again.
   Thousands of kept integers, of every size around the largest that fits
   inside a block, are read by every kind of reader between minor
   collections and compactions, and checked against Zarith.  The suite also
   runs with a 4k-word minor heap and under the debug runtime (see dune). *)

open OUnit2
open Support
module NQ = Numbra.Q

let count = 4000

(* Bits drawn so that most values are small and some straddle the largest
   size that fits inside a block (253 limbs). *)
let random_value rng =
  let bits =
    match Random.State.int rng 4 with
    | 0 -> Random.State.int rng 64
    | 1 -> Random.State.int rng 200
    | 2 -> Random.State.int rng 1000
    | _ -> (64 * 250) + Random.State.int rng (64 * 6)
  in
  let v = Zarith.of_string_base 16 ("0" ^ String.init ((bits + 3) / 4) (fun _ -> "0123456789abcdef".[Random.State.int rng 16])) in
  if Random.State.bool rng then Zarith.neg v else v

let sign n = Int.compare n 0

(* [count] values from a seed, and their Zarith shadows. *)
let random_values seed =
  let rng = Random.State.make [| seed |] in
  let shadows = Array.init count (fun _ -> random_value rng) in
  (shadows, Array.map of_zarith shadows)

(* Reads of x, shadowed by v, with its neighbour y, shadowed by w. *)
let check_reads msg x v y w =
  assert_equal ~msg ~printer:Fun.id (Zarith.format "%x" v) (NZ.to_string_base 16 x);
  assert_int ~msg (Zarith.compare v w) (sign (NZ.compare x y));
  assert_int ~msg (Zarith.compare v w) (sign (compare x y));
  assert_int ~msg (Hashtbl.hash (of_zarith v)) (Hashtbl.hash x);
  assert_oracle ~msg (Zarith.add v w) (NZ.add x y);
  assert_oracle ~msg (Zarith.sub v w) (NZ.sub x y);
  assert_oracle ~msg (Zarith.mul v w) (NZ.mul x y);
  assert_oracle ~msg (Zarith.abs v) (NZ.abs x);
  assert_oracle ~msg (Zarith.sqrt (Zarith.abs v)) (NZ.sqrt (NZ.abs x));
  assert_oracle ~msg (Zarith.add v (Zarith.of_int 5)) (NZ.add_ui x 5);
  assert_z ~msg x (Marshal.from_string (Marshal.to_string x []) 0);
  assert_z ~msg x (NQ.get_num (NQ.from_z x))

(* Minor collections, compactions and garbage between the steps. *)
let move i =
  ignore (Sys.opaque_identity (Array.make (i land 63) i));
  if i mod 997 = 0 then Gc.compact () else if i mod 31 = 0 then Gc.minor ()

let kept_values_move =
  "kept integers read after their blocks moved"
  >:: fun _ ->
  let shadows, values = random_values 10 in
  for round = 1 to 3 do
    Gc.compact ();
    for i = 0 to count - 1 do
      let j = (i + round) mod count in
      check_reads (Printf.sprintf "round %d, value %d" round i) values.(i) shadows.(i) values.(j) shadows.(j);
      move i
    done
  done

(* Young results kept across the collections that promote them, and
   in-place destinations, inside their block or not, written while they
   move, aliased with their operands. *)
let young_results_move =
  "young results and in-place destinations read after moves"
  >:: fun _ ->
  let shadows, values = random_values 11 in
  let sums = Array.init count (fun i -> NZ.add values.(i) values.((i + 1) mod count)) in
  let dests = Array.init count (fun i -> NZ2.copy values.(i)) in
  let dest_shadows = Array.copy shadows in
  Gc.compact ();
  for i = 0 to count - 1 do
    let j = (i + 1) mod count in
    assert_oracle ~msg:"sum" (Zarith.add shadows.(i) shadows.(j)) sums.(i);
    let d = dests.(i) in
    (match i mod 4 with
    | 0 ->
        NZ2.mul d d values.(j);
        dest_shadows.(i) <- Zarith.mul dest_shadows.(i) shadows.(j)
    | 1 ->
        NZ2.sub d values.(j) d;
        dest_shadows.(i) <- Zarith.sub shadows.(j) dest_shadows.(i)
    | 2 ->
        NZ2.add d d d;
        dest_shadows.(i) <- Zarith.add dest_shadows.(i) dest_shadows.(i)
    | _ ->
        NZ2.tdiv_q d d (NZ.add_ui (NZ.abs values.(j)) 1);
        dest_shadows.(i) <- Zarith.div dest_shadows.(i) (Zarith.succ (Zarith.abs shadows.(j))));
    move i
  done;
  Gc.compact ();
  Array.iteri (fun i d -> assert_oracle ~msg:(Printf.sprintf "destination %d" i) dest_shadows.(i) d) dests

let tests = "moving blocks" >::: [ kept_values_move; young_results_move ]
