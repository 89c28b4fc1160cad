(* Blocks move: the minor collector promotes young rationals and compaction
   moves old ones, which leaves any pointer to the terms of a rational held
   inside its block aimed at the old place unless every read aims it again.
   Kept rationals of every size around the room of an inline block are read
   by every kind of reader between minor collections and compactions, and
   checked against Zarith; young results and in-place destinations, aliased
   with their operands, likewise.  The suite also runs with a 4k-word minor
   heap and under the debug runtime (see dune). *)

open OUnit2
module NQ = Numbra.Q
module NQ2 = Numbra.Q2
module NZ = Numbra.Z

let count = 600

(* Terms of one limb, of a few, and of about half the room each. *)
let random_term rng =
  let bits =
    match Random.State.int rng 4 with
    | 0 -> 1 + Random.State.int rng 64
    | 1 -> 1 + Random.State.int rng 64
    | 2 -> 1 + Random.State.int rng 600
    | _ -> (64 * 122) + Random.State.int rng (64 * 8)
  in
  Z.of_string_base 16 ("1" ^ String.init (bits / 4) (fun _ -> "0123456789abcdef".[Random.State.int rng 16]))

let random_rational rng =
  let num = random_term rng in
  Q.make (if Random.State.bool rng then Z.neg num else num) (random_term rng)

let random_values seed =
  let rng = Random.State.make [| seed |] in
  let shadows = Array.init count (fun _ -> random_rational rng) in
  (shadows, Array.map Oracle.ours_of_q shadows)

let hex z = Z.format "%x" z
let assert_q msg expected x =
  if not (Oracle.same x expected) then assert_failure (Printf.sprintf "%s: expected %s, got %s" msg (Q.to_string expected) (Oracle.show x))

(* Reads of x, shadowed by v, with its neighbour y, shadowed by w. *)
let check_reads msg x v y w =
  assert_equal ~msg ~printer:Fun.id (hex v.Q.num) (NZ.to_string_base 16 (NQ.get_num x));
  assert_equal ~msg ~printer:Fun.id (hex v.Q.den) (NZ.to_string_base 16 (NQ.get_den x));
  assert_equal ~msg (Q.compare v w) (Int.compare (NQ.cmp x y) 0);
  assert_equal ~msg (Q.compare v w) (Int.compare (compare x y) 0);
  assert_equal ~msg (Oracle.expected_hash v) (Hashtbl.hash x);
  assert_q msg (Q.add v w) (NQ.add x y);
  assert_q msg (Q.sub v w) (NQ.sub x y);
  assert_q msg (Q.mul v w) (NQ.mul x y);
  assert_q msg (Q.div v w) (NQ.div x y);
  assert_q msg (Q.neg v) (NQ.neg x);
  assert_q msg v (Marshal.from_string (Marshal.to_string x []) 0)

(* Minor collections, compactions and garbage between the steps. *)
let move i =
  ignore (Sys.opaque_identity (Array.make (i land 63) i));
  if i mod 199 = 0 then Gc.compact () else if i mod 31 = 0 then Gc.minor ()

let test_kept_values _ =
  let shadows, values = random_values 10 in
  for round = 1 to 2 do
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
let test_young_results _ =
  let shadows, values = random_values 11 in
  let sums = Array.init count (fun i -> NQ.add values.(i) values.((i + 1) mod count)) in
  let dests = Array.init count (fun i -> NQ.neg (NQ.neg values.(i))) in
  let dest_shadows = Array.copy shadows in
  Gc.compact ();
  for i = 0 to count - 1 do
    let j = (i + 1) mod count in
    assert_q "sum" (Q.add shadows.(i) shadows.(j)) sums.(i);
    let d = dests.(i) in
    (match i mod 4 with
    | 0 ->
        NQ2.mul d d values.(j);
        dest_shadows.(i) <- Q.mul dest_shadows.(i) shadows.(j)
    | 1 ->
        NQ2.sub d values.(j) d;
        dest_shadows.(i) <- Q.sub shadows.(j) dest_shadows.(i)
    | 2 ->
        NQ2.add d d d;
        dest_shadows.(i) <- Q.add dest_shadows.(i) dest_shadows.(i)
    | _ ->
        NQ2.div d values.(j) d;
        dest_shadows.(i) <- Q.div shadows.(j) dest_shadows.(i));
    move i
  done;
  Gc.compact ();
  Array.iteri (fun i d -> assert_q (Printf.sprintf "destination %d" i) dest_shadows.(i) d) dests

let suite =
  "moving blocks" >::: [ "kept rationals read after their blocks moved" >:: test_kept_values;
                         "young results and in-place destinations read after moves" >:: test_young_results ]
