(* The decimal and hexadecimal texts of the values around the limbs'
   boundaries, against Zarith (texts in Zarith's syntax, which the face
   reads, are tested in tests/zarith_face). *)

open OUnit2
open Support

let to_string_table =
  "to_string around the limbs' boundaries"
  >:: fun _ ->
  let around k = List.map (fun d -> Zarith.add (pow2 k) (Zarith.of_int d)) [ -1; 0; 1 ] in
  let tens = List.concat_map (fun k -> let t = Zarith.pow (Zarith.of_int 10) k in [ Zarith.pred t; t ]) [ 1; 18; 19; 20 ] in
  let magnitudes = Zarith.zero :: Zarith.one :: tens @ List.concat_map around [ 62; 63; 64; 128 ] in
  List.iter
    (fun m ->
      List.iter
        (fun v ->
          let x = of_zarith v in
          assert_equal ~printer:Fun.id (Zarith.to_string v) (NZ.to_string x);
          assert_equal ~printer:Fun.id (Zarith.format "%x" v) (NZ.to_string_base 16 x))
        [ m; Zarith.neg m ])
    magnitudes

let tests = "texts" >::: [ to_string_table ]
