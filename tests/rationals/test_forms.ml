(* Rationals are stored in one of two forms: a rational whose terms fit
   (251 limbs together) keeps them inside its block, while a larger one, a
   rational read from marshalled data and an in-place destination grown past
   its room own GMP storage.  Nothing a program can observe tells the forms
   apart: the two forms of one value marshal to the same bytes, hash alike
   and compare equal, and in-place operations keep their identity semantics
   across a change of form. *)

open OUnit2
module NQ = Numbra.Q
module NQ2 = Numbra.Q2
module NZ = Numbra.Z

(* The form of a block shows in its first word, the address of its record
   of custom operations. *)
let record x = Obj.raw_field (Obj.repr x) 0
let in_block_record = record (NQ.from_si 1 3)
let in_block x = record x = in_block_record
let ours = Oracle.ours_of_q
let limbs k = Z.shift_left Z.one (64 * k)

(* Values on both sides of the room, with whether they fit: terms of 125 and
   126 limbs fill it exactly, 126 and 126 do not; an integer of 250 limbs
   over 1 fills it, one of 251 does not. *)
let values =
  let q n d = Q.make n d in
  [ (Q.zero, true); (Q.one, true); (Q.minus_one, true); (q (Z.of_int (-22)) (Z.of_int 7), true);
    (q (Z.pred (limbs 1)) (Z.sub (limbs 1) (Z.of_int 3)), true);
    (q (Z.succ (limbs 1)) (Z.of_int 3), true);
    (q (Z.neg (Z.pred (limbs 125))) (limbs 125), true);
    (q (Z.pred (limbs 126)) (limbs 125), false);
    (q (Z.pred (limbs 250)) Z.one, true);
    (q (Z.neg (limbs 250)) Z.one, false);
    (q Z.one (Z.pred (limbs 250)), true);
    (q (Z.of_int 3) (limbs 300), false) ]

(* [x] in each form: a fresh result, read back from marshalled data, and
   set into a destination that first grew past its room. *)
let forms x =
  let x = ours x in
  let read_back : NQ.t = Marshal.from_string (Marshal.to_string x []) 0 in
  let grown = NQ.create () in
  let big = ours (Q.make (limbs 200) (Z.of_int 3)) in
  NQ2.mul grown big big;
  NQ2.add grown x NQ.zero;
  [ ("fresh", NQ.neg (NQ.neg x)); ("read back", read_back); ("grown", grown) ]

let test_both_forms _ =
  List.iter
    (fun (x, fits) ->
      match forms x with
      | [ (_, fresh); (_, read_back); (_, grown) ] ->
          let msg = Q.to_string x in
          assert_equal ~msg ~printer:string_of_bool fits (in_block fresh);
          assert_bool msg (not (in_block read_back));
          assert_bool msg (not (in_block grown));
          List.iter (fun (name, y) -> assert_bool (msg ^ " " ^ name) (Oracle.same y x)) (forms x)
      | _ -> assert false)
    values

(* Negation, absolute value and inverse of every value in every form, with
   one-limb terms of both signs and the word edges among them: the results
   against Zarith, inside their blocks where they fit (the same room as the
   operand's), and the operand unchanged. *)
let unary_values =
  let words = [ 1; 2; 3; 1 lsl 62; max_int ] in
  let q n d = (Q.make (Z.of_int n) (Z.of_int d), true) in
  values
  @ List.concat_map (fun n -> [ q n 1; q (-n) 3; q 7 n; q (-1) n ]) words
  @ [ (Q.make (Z.pred (limbs 1)) (limbs 1), true); (Q.make (Z.neg (limbs 1)) (Z.pred (limbs 1)), true) ]

let test_unary _ =
  List.iter
    (fun (x, fits) ->
      List.iter
        (fun (form, y) ->
          let check name f expected =
            let msg = Printf.sprintf "%s of %s (%s)" name (Q.to_string x) form in
            let r = f y in
            assert_bool msg (Oracle.same r expected);
            assert_equal ~msg ~printer:string_of_bool fits (in_block r);
            assert_bool (msg ^ ": operand kept") (Oracle.same y x)
          in
          check "neg" NQ.neg (Q.neg x);
          check "abs" NQ.abs (Q.abs x);
          if Q.sign x = 0 then assert_raises Division_by_zero (fun () -> NQ.inv y) else check "inv" NQ.inv (Q.inv x))
        (forms x))
    unary_values

let test_alike _ =
  List.iter
    (fun (x, _) ->
      let fs = forms x in
      List.iter
        (fun (a_name, a) ->
          List.iter
            (fun (b_name, b) ->
              let msg = Printf.sprintf "%s: %s against %s" (Q.to_string x) a_name b_name in
              assert_equal ~msg ~printer:String.escaped (Marshal.to_string a []) (Marshal.to_string b []);
              assert_equal ~msg (Hashtbl.hash a) (Hashtbl.hash b);
              assert_equal ~msg 0 (compare a b);
              assert_bool msg (a = b);
              let table = Hashtbl.create 1 in
              Hashtbl.add table a a_name;
              assert_equal ~msg (Some a_name) (Hashtbl.find_opt table b))
            fs)
        fs)
    values

let test_ordered _ =
  let all = List.concat_map (fun (x, _) -> List.map (fun (_, y) -> (x, y)) (forms x)) values in
  List.iter
    (fun (x, a) ->
      List.iter
        (fun (y, b) ->
          let msg = Q.to_string x ^ " against " ^ Q.to_string y in
          assert_equal ~msg ~printer:string_of_int (Q.compare x y) (Int.compare (compare a b) 0);
          assert_equal ~msg ~printer:string_of_int (Q.compare x y) (Int.compare (NQ.cmp a b) 0))
        all)
    all

(* An in-place destination inside its block takes results that fit (its
   room shared anew between the terms), moves to GMP storage with the first
   that does not, and takes small results again there; every holder of the
   destination sees each new value. *)
let test_in_place _ =
  let d = ours (Q.make (Z.succ (limbs 1)) (Z.of_int 3)) in
  let holders = [| d; d |] in
  let shadow = ref (Q.make (Z.succ (limbs 1)) (Z.of_int 3)) in
  let step name f g =
    f ();
    shadow := g !shadow;
    let msg = name ^ ": " ^ Q.to_string !shadow in
    assert_bool msg (Oracle.same d !shadow);
    assert_bool (msg ^ ", seen by a holder") (Oracle.same holders.(1) !shadow)
  in
  let x = ours (Q.make (Z.of_int 5) (Z.of_int 7)) in
  step "invert in place" (fun () -> NQ2.div d NQ.one d) Q.inv;
  assert_bool "terms of 1 and 2 limbs in a room of 3" (in_block d);
  step "multiply" (fun () -> NQ2.mul d d x) (fun v -> Q.mul v (Q.make (Z.of_int 5) (Z.of_int 7)));
  step "subtract from itself" (fun () -> NQ2.sub d d d) (fun _ -> Q.zero);
  step "one-limb terms" (fun () -> NQ2.add d x x) (fun _ -> Q.make (Z.of_int 10) (Z.of_int 7));
  assert_bool "still inside its block" (in_block d);
  for i = 1 to 9 do
    step (Printf.sprintf "square %d" i) (fun () -> NQ2.mul d d d) (fun v -> Q.mul v v)
  done;
  assert_bool "moved to GMP storage" (not (in_block d));
  step "small again" (fun () -> NQ2.div d x x) (fun _ -> Q.one);
  step "one-limb sum" (fun () -> NQ2.add d d x) (fun v -> Q.add v (Q.make (Z.of_int 5) (Z.of_int 7)));
  step "product" (fun () -> NQ2.mul d d d) (fun v -> Q.mul v v);
  assert_bool "same block" (holders.(0) == d)

let suite =
  "two forms"
  >::: [ "small values come in both forms" >:: test_both_forms;
         "the forms of one value marshal, hash and compare alike" >:: test_alike;
         "polymorphic order across forms" >:: test_ordered;
         "negation, absolute value and inverse in every form" >:: test_unary;
         "in-place results across forms" >:: test_in_place ]
