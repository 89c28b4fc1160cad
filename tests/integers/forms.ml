(* Integers are stored in one of two forms: a small value keeps its limbs
   inside its block, while a large one, a value read from marshalled data
   and an in-place destination grown past its room own GMP storage.
   Nothing a program can observe tells the forms apart: the two forms of one
   value marshal to the same bytes, hash alike and compare equal, and
   in-place operations keep their identity semantics across a change of
   form. *)

open OUnit2
open Support

(* The form of a block shows in its first word, the address of its record
   of custom operations. *)
let record x = Obj.raw_field (Obj.repr x) 0
let in_block_record = record (NZ2.copy NZ.one)
let in_block x = record x = in_block_record

(* The largest value that fits inside a block, 253 limbs of ones. *)
let largest_inline = NZ.sub_ui (two_to (64 * 253)) 1

let values =
  [ NZ.zero; NZ.one; z "-1"; NZ.from_int max_int; NZ.from_int min_int; two_to 63; NZ.neg (NZ.sub_ui (two_to 64) 1); two_to 64; z "-1234567890123456789012345678901234567890";
    largest_inline; NZ.neg largest_inline; two_to (64 * 253); NZ.neg (two_to (64 * 300)) ]

(* [x] in each form: a fresh copy (its limbs inside the block when it fits),
   read back from marshalled data, set into a destination that first grew
   past its room, and a fresh sum (whose block OCaml code allocates when the
   operands are small). *)
let forms x =
  let read_back : NZ.t = Marshal.from_string (Marshal.to_string x []) 0 in
  let grown = NZ2.create () in
  NZ2.mul_2exp grown NZ.one 20_000;
  NZ2.add grown x NZ.zero;
  [ ("copy", NZ2.copy x); ("read back", read_back); ("grown", grown); ("sum", NZ.add x NZ.zero) ]

(* The same, and [x] set in place into a block that held another one-limb
   value (so that a zero keeps that value's limb past its size). *)
let more_forms x =
  let reused = NZ2.copy (NZ.from_int (-12345)) in
  NZ2.add reused x NZ.zero;
  ("reused", reused) :: forms x

let both_forms =
  "small values come in both forms"
  >:: fun _ ->
  List.iter
    (fun x ->
      match forms x with
      | [ (_, copy); (_, read_back); (_, grown); (_, sum) ] ->
          let small = NZ.compare (NZ.abs x) largest_inline <= 0 in
          assert_equal ~msg:(NZ.to_string x) small (in_block copy);
          assert_equal ~msg:(NZ.to_string x) small (in_block sum);
          assert_int ~msg:(NZ.to_string x) (Obj.size (Obj.repr copy)) (Obj.size (Obj.repr sum));
          assert_int ~msg:(NZ.to_string x) (Obj.tag (Obj.repr copy)) (Obj.tag (Obj.repr sum));
          assert_bool "read back" (not (in_block read_back));
          assert_bool "grown" (not (in_block grown))
      | _ -> assert false)
    values

let alike =
  "the forms of one value marshal, hash and compare alike"
  >:: fun _ ->
  List.iter
    (fun x ->
      let fs = forms x in
      List.iter
        (fun (a_name, a) ->
          List.iter
            (fun (b_name, b) ->
              let msg = Printf.sprintf "%s: %s against %s" (NZ.to_string_base 16 x) a_name b_name in
              assert_equal ~msg ~printer:String.escaped (Marshal.to_string a []) (Marshal.to_string b []);
              assert_int ~msg (Hashtbl.hash a) (Hashtbl.hash b);
              assert_int ~msg 0 (compare a b);
              assert_bool msg (a = b);
              let table = Hashtbl.create 1 in
              Hashtbl.add table a a_name;
              assert_equal ~msg (Some a_name) (Hashtbl.find_opt table b))
            fs)
        fs)
    values

let ordered_across_forms =
  "polymorphic order across forms"
  >:: fun _ ->
  let all = List.concat_map (fun x -> List.map snd (forms x)) values in
  List.iter
    (fun a ->
      List.iter
        (fun b ->
          let expected = Zarith.compare (to_zarith a) (to_zarith b) in
          assert_int ~msg:(NZ.to_string a ^ " against " ^ NZ.to_string b) expected (Int.compare (compare a b) 0))
        all)
    all

(* In-place operations on a destination whose limbs are inside its block:
   results that fit stay there (also when the destination is an operand),
   results that do not move it to GMP storage, and every holder of the
   destination sees each new value. *)
let in_place =
  "in-place results across forms"
  >:: fun _ ->
  let d = NZ2.copy (two_to 600) in
  let holders = [| d; d |] in
  NZ2.from_int d (-3);
  let shadow = ref (Zarith.of_int (-3)) in
  let step name f g =
    f ();
    shadow := g !shadow;
    assert_oracle ~msg:name !shadow d;
    assert_oracle ~msg:(name ^ ", seen by a holder") !shadow holders.(1)
  in
  let x = z "123456789123456789123" in
  let zx = to_zarith x in
  step "square in place" (fun () -> NZ2.mul d d d) (fun v -> Zarith.mul v v);
  step "add to itself" (fun () -> NZ2.add d d d) (fun v -> Zarith.add v v);
  step "subtract from" (fun () -> NZ2.sub d x d) (fun v -> Zarith.sub zx v);
  step "multiply" (fun () -> NZ2.mul d d x) (fun v -> Zarith.mul v zx);
  assert_bool "still inside its block" (in_block d);
  for i = 1 to 12 do
    step (Printf.sprintf "square %d" i) (fun () -> NZ2.mul d d d) (fun v -> Zarith.mul v v)
  done;
  assert_bool "moved to GMP storage" (not (in_block d));
  step "set small" (fun () -> NZ2.from_int d 7) (fun _ -> Zarith.of_int 7);
  step "add" (fun () -> NZ2.add d d x) (fun v -> Zarith.add v zx);
  assert_bool "same block" (holders.(0) == d)

(* A sum of small operands, whose block OCaml code allocated, grown in place
   past its one limb, collected, and set back to a small value. *)
let small_sum_in_place =
  "a small sum changed in place"
  >:: fun _ ->
  let d = NZ.add (NZ.from_int 2) NZ.one in
  let holders = [| d |] in
  NZ2.mul_2exp d d 300;
  Gc.full_major ();
  assert_oracle (Zarith.shift_left (Zarith.of_int 3) 300) holders.(0);
  assert_bool "moved to GMP storage" (not (in_block d));
  NZ2.from_int d (-7);
  Gc.compact ();
  assert_oracle (Zarith.of_int (-7)) holders.(0)

(* Sums, differences, products and comparisons of operands of up to four
   limbs, which are computed in registers where they have at most three
   (two for products), against Zarith: every pair of values around the
   limb boundaries and the bounds of the one-limb words, of both signs, each
   operand in every form (the grown and reused forms keep stale limbs past
   their size). *)
let near_boundaries =
  let around k = List.map (fun d -> NZ.add (two_to (64 * k)) (NZ.from_int d)) [ -2; -1; 0; 1 ] in
  (* The one-limb words whose sums and differences cannot overflow a signed
     word end at 2^62, past the host integers (2^62 is -min_int). *)
  let words =
    List.map NZ.from_int [ 1 lsl 30; (1 lsl 31) + 1; (1 lsl 32) - 1; max_int - 1; max_int ]
    @ List.map (fun d -> NZ.add (two_to 62) (NZ.from_int d)) [ 0; 1 ]
    @ [ NZ.sub_ui (two_to 63) 1 ]
  in
  let magnitudes =
    (NZ.zero :: NZ.from_int 2 :: two_to 63 :: NZ.sub_ui (two_to 191) 1 :: words) @ List.concat_map around [ 1; 2; 3 ]
  in
  NZ.from_int min_int :: (magnitudes @ List.map NZ.neg (List.tl magnitudes))

let small_arithmetic =
  "arithmetic of 1 to 4 limbs in every form"
  >:: fun _ ->
  let operands =
    List.concat_map (fun x -> List.map (fun (name, v) -> (name, v, to_zarith x)) (more_forms x)) near_boundaries
  in
  List.iter
    (fun (a_form, a, za) ->
      List.iter
        (fun (b_form, b, zb) ->
          let msg op = Printf.sprintf "%s (%s) %s %s (%s)" (NZ.to_string_base 16 a) a_form op (NZ.to_string_base 16 b) b_form in
          assert_oracle ~msg:(msg "+") (Zarith.add za zb) (NZ.add a b);
          assert_oracle ~msg:(msg "-") (Zarith.sub za zb) (NZ.sub a b);
          assert_oracle ~msg:(msg "*") (Zarith.mul za zb) (NZ.mul a b);
          assert_int ~msg:(msg "compare") (Zarith.compare za zb) (Int.compare (NZ.compare a b) 0);
          assert_int ~msg:(msg "polymorphic compare") (Zarith.compare za zb) (Int.compare (compare a b) 0))
        operands)
    operands

let tests =
  "two forms" >::: [ both_forms; alike; ordered_across_forms; in_place; small_sum_in_place; small_arithmetic ]
