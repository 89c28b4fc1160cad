(* Differential tests: at precision 53, rounding to nearest, the results are
   those of OCaml's own floats (IEEE doubles are correctly rounded too); the
   integer roundings and the conversion from integers agree with Zarith. *)

module Zarith_z = Z
module Zarith_q = Q
open Support

(* Normal doubles whose sums, products and quotients stay normal: any
   mantissa, binary exponents within +-500, either sign. *)
let normal_double =
  QCheck.Gen.(
    map3
      (fun negative exponent mantissa ->
        let bits = Int64.(logor (shift_left (of_int (exponent + 1023)) 52) (logand mantissa 0xF_FFFF_FFFF_FFFFL)) in
        let x = Int64.float_of_bits bits in
        if negative then -.x else x)
      bool (int_range (-500) 500) ui64)

let arb_double = QCheck.make ~print:(Printf.sprintf "%h") normal_double
let arb_pair = QCheck.pair arb_double arb_double

let same_float a b = Int64.equal (Int64.bits_of_float a) (Int64.bits_of_float b)

let binary name op fr_op =
  QCheck.Test.make ~count:2000 ~name arb_pair (fun (a, b) ->
      with_prec 53 (fun () -> same_float (op a b) (FR.to_float (fr_op (FR.from_float a) (FR.from_float b)))))

let tests =
  [ binary "add" ( +. ) FR.add;
    binary "sub" ( -. ) FR.sub;
    binary "mul" ( *. ) FR.mul;
    binary "div" ( /. ) FR.div;
    QCheck.Test.make ~count:2000 ~name:"sqrt" arb_double (fun a ->
        with_prec 53 (fun () -> same_float (Float.sqrt (Float.abs a)) (FR.to_float (FR.sqrt (FR.from_float (Float.abs a))))));
    (* Unsigned-word operands below 2^53 are exact doubles. *)
    QCheck.Test.make ~count:1000 ~name:"add_ui, mul_ui, div_ui"
      QCheck.(pair arb_double (int_range 1 (1 lsl 53)))
      (fun (a, n) ->
        with_prec 53 (fun () ->
            let x = FR.from_float a and m = float_of_int n in
            same_float (a +. m) (FR.to_float (FR.add_ui x n))
            && same_float (a *. m) (FR.to_float (FR.mul_ui x n))
            && same_float (a /. m) (FR.to_float (FR.div_ui x n))));
    (* Integer roundings of doubles of any magnitude up to 2^200, against
       Zarith's exact divisions of the same value. *)
    QCheck.Test.make ~count:1000 ~name:"to_z_f, to_z_c, to_z_t"
      QCheck.(pair arb_double (int_range (-560) (-300)))
      (fun (a, k) ->
        let x = Float.ldexp a k in
        let q = Zarith_q.of_float x in
        let num = Zarith_q.num q and den = Zarith_q.den q in
        let expected = List.map Zarith_z.to_string Zarith_z.[ fdiv num den; cdiv num den; div num den ] in
        let r = with_prec 53 (fun () -> FR.from_float x) in
        expected = List.map Z.to_string [ FR.to_z_f r; FR.to_z_c r; FR.to_z_t r ]);
    (* Integers rounded to 53 bits, as Zarith rounds them to a double. *)
    QCheck.Test.make ~count:1000 ~name:"from_z" QCheck.(pair int64 (int_range 0 1100)) (fun (n, k) ->
        let z = Zarith_z.shift_left (Zarith_z.of_int64 n) k in
        let expected = Zarith_z.to_float z in
        with_prec 53 (fun () -> same_float expected (FR.to_float (FR.from_z (Z.from_string (Zarith_z.to_string z)))))) ]

let suite = OUnit2.( >::: ) "differential" (List.map QCheck_ounit.to_ounit2_test tests)
