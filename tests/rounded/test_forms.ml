(* Rounded floats are stored in one of two forms: up to a precision whose
   significand fits a young block (251 words: 16064 bits on 64-bit
   machines), a fresh float keeps its significand inside its block; a larger
   one, and every float read from marshalled data, owns MPFR storage.
   Nothing a program can observe tells the forms apart, and the operations
   give the same correctly rounded results on both: checked here against
   MPFR itself at a far higher precision (always the second form), with
   operands of either form, at precisions on both sides of the bound, and
   after the blocks have moved.  The suite also runs with a 4k-word minor
   heap and under the debug runtime (see dune). *)

open OUnit2
open Support

let inline_bound = 251 * Sys.word_size
let precisions = [ 1; 2; 53; 63; 64; 65; 113; 1000; inline_bound - 1; inline_bound; inline_bound + 1; 20_000 ]
let modes = FR.[ Round_nearest; Round_zero; Round_up; Round_down ]

let mode_name = function
  | FR.Round_nearest -> "nearest"
  | Round_zero -> "zero"
  | Round_up -> "up"
  | Round_down -> "down"

(* The form of a block shows in its first word, the address of its record
   of custom operations. *)
let record x = Obj.raw_field (Obj.repr x) 0
let read_back (x : FR.t) : FR.t = Marshal.from_string (Marshal.to_string x []) 0

(* A value of precision [prec] with every bit of its significand drawn,
   scaled by 2^-40 .. 2^40 and signed at random. *)
let random_value state prec =
  let x = FR.urandomb prec state in
  let e = Z.to_int (Z.urandomm state (Z.from_int 81)) - 40 in
  let x = if e >= 0 then X.mul_2ui prec FR.Round_nearest x e else X.div_2ui prec FR.Round_nearest x (-e) in
  if Z.to_int (Z.urandomb state 1) = 1 then X.neg prec FR.Round_nearest x else x

let specials prec = [ X.from_si prec FR.Round_nearest 0; X.neg prec FR.Round_nearest (X.from_si prec FR.Round_nearest 0);
                      X.create prec (); X.from_float prec FR.Round_nearest infinity;
                      X.from_float prec FR.Round_nearest neg_infinity; X.from_si prec FR.Round_nearest (-3) ]

let same_bits a b =
  same a b && FR.get_prec a = FR.get_prec b && is_negative_zero a = is_negative_zero b

let both_forms =
  "both forms of a value are alike to every reader"
  >:: fun _ ->
  let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 128) in
  List.iter
    (fun prec ->
      let fresh = X.from_si prec FR.Round_nearest 1 in
      (* The form changes at the bound, and data read back is always of
         the second form. *)
      assert_equal ~msg:"forms at the bound" (prec > inline_bound) (record fresh = record (read_back fresh));
      List.iter
        (fun x ->
          let y = read_back x in
          let msg = Printf.sprintf "%d bits, %s" prec (fr_printer x) in
          assert_equal ~msg ~printer:hex (Marshal.to_string x []) (Marshal.to_string y []);
          assert_equal ~msg (Hashtbl.hash x) (Hashtbl.hash y);
          assert_equal ~msg 0 (compare x y);
          assert_equal ~msg (FR.cmp x fresh) (FR.cmp y fresh);
          assert_equal ~msg (FR.sgn x) (FR.sgn y);
          assert_equal ~msg (FR.get_prec x) (FR.get_prec y);
          assert_equal ~msg (FR.is_nan x, FR.is_inf x, FR.is_zero x, FR.is_number x)
            (FR.is_nan y, FR.is_inf y, FR.is_zero y, FR.is_number y);
          assert_equal ~msg (FR.eq x y 1) (FR.eq y y 1);
          assert_equal ~msg (fr_printer x) (fr_printer y);
          assert_equal ~msg ~cmp:Float.equal (X.to_float FR.Round_up x) (X.to_float FR.Round_up y);
          if FR.is_number x then begin
            let m, e = X.to_z_exp x and n, f = X.to_z_exp y in
            assert_equal ~msg ~printer:Z.to_string m n;
            assert_equal ~msg e f
          end;
          assert_bool msg (same_bits (X.add prec FR.Round_nearest x fresh) (X.add prec FR.Round_nearest y fresh));
          assert_bool msg (same_bits (X.mul (prec + 7) FR.Round_up y x) (X.mul (prec + 7) FR.Round_up x y)))
        (random_value state prec :: specials prec))
    precisions

(* A result at [prec] in [mode], from [exact], computed at [wide] bits in
   the same direction (toward zero for the nearest): rounding again to
   [prec] bits gives the correctly rounded result when the wide one is
   exact, and in the directed modes always. *)
let oracle prec mode exact =
  let wide = (2 * prec) + 20_000 in
  X.mul_2ui prec mode (exact wide (if mode = FR.Round_nearest then FR.Round_zero else mode)) 0

let differential =
  "results on either side of the bound against MPFR at a far higher precision"
  >:: fun _ ->
  let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 128) in
  List.iter
    (fun prec ->
      for _ = 1 to 6 do
        (* Operands of their own precisions, one of them in the second
           form, and the same operand twice. *)
        let a = random_value state prec and b = read_back (random_value state ((prec / 2) + 1)) in
        let pos = X.abs prec FR.Round_nearest a in
        List.iter
          (fun mode ->
            let check name actual exact =
              let msg = Printf.sprintf "%s, %d bits, %s: %s, %s" name prec (mode_name mode) (fr_printer a) (fr_printer b) in
              let expected = oracle prec mode exact in
              assert_equal ~msg ~printer:fr_printer ~cmp:same_bits expected actual
            in
            check "add" (X.add prec mode a b) (fun w m -> X.add w m a b);
            check "sub" (X.sub prec mode b a) (fun w m -> X.sub w m b a);
            check "mul" (X.mul prec mode a b) (fun w m -> X.mul w m a b);
            check "add itself" (X.add prec mode a a) (fun w m -> X.add w m a a);
            check "mul itself" (X.mul prec mode a a) (fun w m -> X.mul w m a a);
            check "div" (X.div prec mode a b) (fun w m -> X.div w m a b);
            check "sqrt" (X.sqrt prec mode pos) (fun w m -> X.sqrt w m pos);
            check "add_ui" (X.add_ui prec mode b 12345) (fun w m -> X.add_ui w m b 12345);
            check "from_z" (X.from_z prec mode (fst (X.to_z_exp a))) (fun w m -> X.from_z w m (fst (X.to_z_exp a)));
            check "pi" (X.const_pi prec mode) (fun w m -> X.const_pi w m))
          modes;
        (* Texts and the exact scaled significand read back alike. *)
        let text = FR.to_string_base_digits FR.Round_nearest 16 0 a in
        assert_bool text (same_bits a (X.from_string prec FR.Round_nearest 16 text));
        if FR.sgn a <> 0 then begin
          let m, e = X.to_z_exp a in
          let back = X.from_z prec FR.Round_nearest m in
          let back = if e >= 0 then X.mul_2ui prec FR.Round_nearest back e else X.div_2ui prec FR.Round_nearest back (-e) in
          assert_bool text (same_bits a back)
        end
      done)
    precisions

(* Blocks move: the minor collector promotes young floats and compaction
   moves old ones.  Kept floats of every precision around the bound are
   read after each move, against the read-back twins made with them. *)
let kept_values_move =
  "kept floats read after their blocks moved"
  >:: fun _ ->
  let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 128) in
  let count = 1500 in
  let prec_of i = match i mod 4 with 0 -> 53 | 1 -> 113 | 2 -> 1 + (i mod 1200) | _ -> inline_bound - 8 + (i mod 16) in
  let values = Array.init count (fun i -> random_value state (prec_of i)) in
  kept_after_moves values ~twin:read_back (fun msg x y x' y' ->
      assert_equal ~msg (FR.cmp x' y') (FR.cmp x y);
      let p = FR.get_prec x in
      assert_bool msg (same_bits (X.add p FR.Round_nearest x' y') (X.add p FR.Round_nearest x y));
      let root v = X.sqrt p FR.Round_up (X.abs p FR.Round_nearest v) in
      assert_bool msg (same_bits (root x') (root x)))

(* A result is computed straight into its block when the minor heap has
   room for the block at once, and otherwise first apart and then copied
   into a block allocated after a collection: results made at every
   distance from the end of the minor heap. *)
let results_at_the_end_of_the_minor_heap =
  "results made at every distance from the end of the minor heap"
  >:: fun _ ->
  let state = Numbra.Random.randinit (Numbra.Random.Linear_congruential 128) in
  let cases =
    Array.init 48 (fun i ->
        let prec = List.nth [ 53; 113; 1000; inline_bound ] (i mod 4) in
        let x = random_value state prec and y = random_value state (1 + (i * 37 mod 300)) in
        let ops = [| (fun () -> X.add prec FR.Round_nearest x y); (fun () -> X.mul prec FR.Round_up x y);
                     (fun () -> X.sqrt prec FR.Round_down (X.abs prec FR.Round_nearest x)) |] in
        (prec, ops, Array.map (fun op -> op ()) ops))
  in
  made_at_the_end_of_the_minor_heap cases same_bits

let suite = "forms" >::: [ both_forms; differential; kept_values_move; results_at_the_end_of_the_minor_heap ]
