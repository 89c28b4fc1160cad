(* GMP floats are stored in one of two forms: a fresh float whose
   precision's limbs fit a young block keeps its limbs inside its block; a
   larger one, and every float read from marshalled data, owns GMP storage.
   Nothing a program can observe tells the forms apart, and the operations
   give the same results on both.  The suite also runs with a 4k-word minor
   heap and under the debug runtime (see dune). *)

open OUnit2
open Support

(* The form of a block shows in its first word, the address of its record
   of custom operations. *)
let record x = Obj.raw_field (Obj.repr x) 0
let read_back (x : F.t) : F.t = Marshal.from_string (Marshal.to_string x []) 0
let in_block x = record x <> record (read_back (F.create 53))

(* The largest precision in bits whose floats keep their limbs inside their
   blocks, found by searching (floats above it all own GMP storage). *)
let inline_bound =
  let rec search low high = if high - low <= 1 then low else
      let mid = (low + high) / 2 in if in_block (F.create mid) then search mid high else search low mid in
  search 53 100_000

let precisions = [ 1; 53; 64; 65; 128; 1000; inline_bound - 64; inline_bound; inline_bound + 1; 20_000 ]

(* Values at the current precision: random ones with long runs of zeros
   and ones, their negations, small integers and zero. *)
let values prec =
  let limbs = (prec / 64) + 2 in
  [ F.random2 prec limbs 3; F.neg (F.random2 prec (limbs / 2) (-5)); F.random2 prec 1 0; F.from_int (-7); F.zero;
    F.div (F.from_int 1) (F.from_int 3) ]

let same_float a b = Marshal.to_string a [] = Marshal.to_string b []

let both_forms =
  "both forms of a value are alike to every reader"
  >:: fun _ ->
  assert_bool "the common precisions are kept inline" (inline_bound >= 1000 && inline_bound < 20_000);
  List.iter
    (fun prec ->
      with_prec prec (fun () ->
          assert_equal ~msg:"forms at the bound" (prec <= inline_bound) (in_block (F.create prec));
          let third = F.div (F.from_int 1) (F.from_int 3) in
          List.iter
            (fun x ->
              let y = read_back x in
              let msg = Printf.sprintf "%d bits, %s" prec (F.to_string x) in
              assert_equal ~msg ~printer:hex (Marshal.to_string x []) (Marshal.to_string y []);
              assert_equal ~msg (Hashtbl.hash x) (Hashtbl.hash y);
              assert_equal ~msg 0 (compare x y);
              assert_equal ~msg (F.cmp x third) (F.cmp y third);
              assert_equal ~msg (F.cmp_si x (-7)) (F.cmp_si y (-7));
              assert_equal ~msg (F.sgn x) (F.sgn y);
              assert_equal ~msg (F.eq x third 30) (F.eq y third 30);
              assert_equal ~msg (F.to_string_base_digits 16 0 x) (F.to_string_base_digits 16 0 y);
              assert_equal ~msg (F.to_float x) (F.to_float y);
              (* Results from either form, at this precision and others. *)
              List.iter
                (fun (name, op) -> assert_bool (msg ^ ": " ^ name) (same_float (op x) (op y)))
                [ ("add", F.add third); ("sub", F.sub third); ("mul", F.mul third);
                  ("div", fun v -> if F.sgn v = 0 then v else F.div third v); ("sqrt of square", fun v -> F.abs (F.mul v v));
                  ("add_ui", fun v -> F.add_ui v 3); ("floor", F.floor); ("add itself", fun v -> F.add v v);
                  ("wider", fun v -> with_prec (prec + 3000) (fun () -> F.mul v third));
                  ("narrower", fun v -> with_prec 64 (fun () -> F.sub v third)) ])
            (values prec)))
    precisions

(* A float whose exponent the marshalled form cannot hold is refused by the
   runtime in both forms, before anything is written. *)
let unwritable =
  "floats the marshalled form cannot hold, in both forms"
  >:: fun _ ->
  let big prec = with_prec prec (fun () -> F.mul (F.from_string_base 16 "1@7fffffff") (F.from_int 3)) in
  assert_bool "one form up to the bound" (record (big 53) = record (big inline_bound));
  assert_bool "the other above" (record (big inline_bound) <> record (big (inline_bound + 1)));
  List.iter
    (fun prec ->
      with_prec prec (fun () ->
          let big = big prec in
          assert_raises ~msg:(string_of_int prec) (Invalid_argument "output_value: abstract value (Custom)")
            (fun () -> Marshal.to_string big []);
          assert_equal 1 (F.cmp big F.zero);
          assert_equal 0 (compare big (F.add big F.zero))))
    [ 53; inline_bound; inline_bound + 1 ]

(* Blocks move: the minor collector promotes young floats and compaction
   moves old ones.  Kept floats of every precision around the bound are
   read after each move, against the read-back twins made with them. *)
let kept_values_move =
  "kept floats read after their blocks moved"
  >:: fun _ ->
  let count = 1500 in
  let prec_of i = match i mod 4 with 0 -> 64 | 1 -> 128 | 2 -> 1 + (i mod 1200) | _ -> inline_bound - 8 + (i mod 16) in
  let values = Array.init count (fun i -> F.random2 (prec_of i) ((prec_of i / 64) + 2) (i mod 7)) in
  kept_after_moves values ~twin:read_back (fun msg x y x' y' ->
      assert_equal ~msg (F.cmp x' y') (F.cmp x y);
      with_prec (precision x) (fun () ->
          assert_bool msg (same_float (F.add x' y') (F.add x y));
          assert_bool msg (same_float (F.mul x' y') (F.mul x y))))

(* A sum whose magnitudes add is computed straight into its block when the
   minor heap has room for the block at once, and otherwise first apart and
   then copied into a block allocated after a collection: sums and
   differences made at every distance from the end of the minor heap. *)
let sums_at_the_end_of_the_minor_heap =
  "sums made at every distance from the end of the minor heap"
  >:: fun _ ->
  let cases =
    Array.init 48 (fun i ->
        let prec = List.nth [ 64; 128; 1000; inline_bound ] (i mod 4) in
        with_prec prec (fun () ->
            let x = F.random2 prec ((prec / 64) + 2) (i mod 5) and y = F.random2 prec (1 + (i mod 9)) (i mod 3) in
            let y = if i mod 3 = 0 then F.neg y else y in
            let ops = [| (fun () -> F.add x y); (fun () -> F.sub x y) |] in
            (prec, ops, Array.map (fun op -> op ()) ops)))
  in
  made_at_the_end_of_the_minor_heap ~within:with_prec cases same_float

let suite = "forms" >::: [ both_forms; unwritable; kept_values_move; sums_at_the_end_of_the_minor_heap ]
