(* Blocks move: the minor collector promotes young integers and compaction
   moves old ones, which leaves the digit pointer of an integer held inside
   its block aimed at the old place unless every read aims it again.
   Thousands of kept integers, of every size around the largest that fits
   inside a block, are read by every kind of reader between minor
   collections and compactions, and checked against Zarith.  The suite also
   runs with a 4k-word minor heap and under the debug runtime (see dune).

   Zarith computes every expected result first, as text, and its values are
   collected before the run: under the debug runtime and a tiny minor heap,
   Zarith's own values, kept alive across compactions next to these, leave
   the heap inconsistent (its checker aborts; also with no integer of this
   library involved in the operations). *)

open OUnit2
open Support
module NQ = Numbra.Q

let count = 4000
let rounds = 3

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
let hex = Zarith.format "%x"

(* [count] values from a seed, as texts. *)
let random_texts seed =
  let rng = Random.State.make [| seed |] in
  Array.init count (fun _ -> hex (random_value rng))

(* The expected results, as texts, of what [check_reads] computes from v
   and its neighbour w. *)
type expected = { order : int; sum : string; difference : string; product : string; root : string; plus5 : string }

let expect v w =
  {
    order = Zarith.compare v w;
    sum = hex (Zarith.add v w);
    difference = hex (Zarith.sub v w);
    product = hex (Zarith.mul v w);
    root = hex (Zarith.sqrt (Zarith.abs v));
    plus5 = hex (Zarith.add v (Zarith.of_int 5));
  }

let assert_text ~msg expected x = assert_equal ~msg ~printer:Fun.id expected (NZ.to_string_base 16 x)

let check_reads msg x text y e =
  assert_text ~msg text x;
  assert_int ~msg e.order (sign (NZ.compare x y));
  assert_int ~msg e.order (sign (compare x y));
  assert_int ~msg (Hashtbl.hash (NZ.from_string_base 16 text)) (Hashtbl.hash x);
  assert_text ~msg e.sum (NZ.add x y);
  assert_text ~msg e.difference (NZ.sub x y);
  assert_text ~msg e.product (NZ.mul x y);
  assert_text ~msg (if text.[0] = '-' then String.sub text 1 (String.length text - 1) else text) (NZ.abs x);
  assert_text ~msg e.root (NZ.sqrt (NZ.abs x));
  assert_text ~msg e.plus5 (NZ.add_ui x 5);
  assert_z ~msg x (Marshal.from_string (Marshal.to_string x []) 0);
  assert_z ~msg x (NQ.get_num (NQ.from_z x))

(* Minor collections, compactions and garbage between the steps. *)
let move i =
  ignore (Sys.opaque_identity (Array.make (i land 63) i));
  if i mod 997 = 0 then Gc.compact () else if i mod 31 = 0 then Gc.minor ()

let kept_values_move =
  "kept integers read after their blocks moved"
  >:: fun _ ->
  let texts = random_texts 10 in
  let expected =
    let zs = Array.map (Zarith.of_string_base 16) texts in
    Array.init rounds (fun r -> Array.init count (fun i -> expect zs.(i) zs.((i + r + 1) mod count)))
  in
  Gc.compact ();
  let values = Array.map (NZ.from_string_base 16) texts in
  for round = 1 to rounds do
    Gc.compact ();
    for i = 0 to count - 1 do
      let j = (i + round) mod count in
      check_reads (Printf.sprintf "round %d, value %d" round i) values.(i) texts.(i) values.(j) expected.(round - 1).(i);
      move i
    done
  done

(* Young results kept across the collections that promote them, and
   in-place destinations, inside their block or not, written while they
   move, aliased with their operands. *)
let young_results_move =
  "young results and in-place destinations read after moves"
  >:: fun _ ->
  let texts = random_texts 11 in
  let sums, results =
    let zs = Array.map (Zarith.of_string_base 16) texts in
    let next i = zs.((i + 1) mod count) in
    ( Array.init count (fun i -> hex (Zarith.add zs.(i) (next i))),
      Array.init count (fun i ->
          let d = zs.(i) and v = next i in
          hex
            (match i mod 4 with
            | 0 -> Zarith.mul d v
            | 1 -> Zarith.sub v d
            | 2 -> Zarith.add d d
            | _ -> Zarith.div d (Zarith.succ (Zarith.abs v)))) )
  in
  Gc.compact ();
  let values = Array.map (NZ.from_string_base 16) texts in
  let young_sums = Array.init count (fun i -> NZ.add values.(i) values.((i + 1) mod count)) in
  let dests = Array.init count (fun i -> NZ2.copy values.(i)) in
  Gc.compact ();
  for i = 0 to count - 1 do
    let v = values.((i + 1) mod count) in
    assert_text ~msg:"sum" sums.(i) young_sums.(i);
    let d = dests.(i) in
    (match i mod 4 with
    | 0 -> NZ2.mul d d v
    | 1 -> NZ2.sub d v d
    | 2 -> NZ2.add d d d
    | _ -> NZ2.tdiv_q d d (NZ.add_ui (NZ.abs v) 1));
    move i
  done;
  Gc.compact ();
  Array.iteri (fun i d -> assert_text ~msg:(Printf.sprintf "destination %d" i) results.(i) d) dests

let tests = "moving blocks" >::: [ kept_values_move; young_results_move ]
