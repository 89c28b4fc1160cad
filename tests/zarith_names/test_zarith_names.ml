(* Numbra's operations that Zarith also has, against Zarith's: for each,
   random and edge arguments give the same result or the same exception
   ([Overflow], [Division_by_zero], [Invalid_argument]).  Where Numbra reads
   a count as an unsigned word, only the counts that both read alike are
   compared; Zarith's own names, with its meanings, are numbra.zarith's,
   checked in tests/zarith_face. *)

open OUnit2
module NZ = Numbra.Z
module NQ = Numbra.Q

(* Zarith's modules are also called [Z] and [Q]. *)
module Zarith = Z
module Zarith_q = Q

let of_zarith z = NZ.from_string_base 16 (Zarith.format "%x" z)
let to_zarith x = Zarith.of_string_base 16 (NZ.to_string_base 16 x)
let q_of_zarith q = NQ.from_zs (of_zarith (Zarith_q.num q)) (of_zarith (Zarith_q.den q))
let q_to_zarith q = Zarith_q.make (to_zarith (NQ.get_num q)) (to_zarith (NQ.get_den q))
let pow2 k = Zarith.shift_left Zarith.one k
let count = 1000

(* ------------------------------------------------------------------------ *)
(* Outcomes: a value, or the kind of exception raised. *)

type 'a outcome = Value of 'a | Overflow | Division_by_zero | Invalid_argument | Other of string

let outcome f =
  match f () with
  | v -> Value v
  | exception NZ.Overflow -> Overflow
  | exception Zarith.Overflow -> Overflow
  | exception Stdlib.Division_by_zero -> Division_by_zero
  | exception Stdlib.Invalid_argument _ -> Invalid_argument
  | exception e -> Other (Printexc.to_string e)

let show_outcome show = function
  | Value v -> show v
  | Overflow -> "Overflow"
  | Division_by_zero -> "Division_by_zero"
  | Invalid_argument -> "Invalid_argument"
  | Other e -> e

(* [ours ()] and [theirs ()] agree; [ours] is mapped to Zarith's values by
   [convert]. *)
let same ~show ?(eq = ( = )) what ours theirs =
  let o = outcome ours and t = outcome theirs in
  let agree =
    match (o, t) with
    | Value a, Value b -> eq a b
    | Value _, _ | _, Value _ -> false
    | a, b -> a = b
  in
  if not agree then
    QCheck.Test.fail_reportf "%s: Numbra gives %s, Zarith %s" what (show_outcome show o) (show_outcome show t)
  else true

let z_eq = Zarith.equal
let show_z = Zarith.to_string
let show_zz (a, b) = show_z a ^ ", " ^ show_z b
let zz_eq (a, b) (c, d) = z_eq a c && z_eq b d
let same_z what ours theirs = same ~show:show_z ~eq:z_eq what (fun () -> to_zarith (ours ())) theirs

let same_zz what ours theirs =
  same ~show:show_zz ~eq:zz_eq what (fun () -> let a, b = ours () in (to_zarith a, to_zarith b)) theirs

let same_int what ours theirs = same ~show:string_of_int what ours theirs
let same_bool what ours theirs = same ~show:string_of_bool what ours theirs

(* Bit-identical floats (0.0 and -0.0 differ, NaN equals NaN). *)
let same_float what ours theirs =
  same ~show:(Printf.sprintf "%h") ~eq:(fun a b -> Int64.equal (Int64.bits_of_float a) (Int64.bits_of_float b))
    what ours theirs

(* ------------------------------------------------------------------------ *)
(* Generators, of Zarith values. *)

module Gen = QCheck.Gen

let random_bits bits = Gen.map Zarith.of_bits (Gen.string_size ~gen:Gen.char (Gen.return ((bits + 7) / 8)))

(* Around the edges of int32, int, int64 and the limbs. *)
let near_edge =
  Gen.(
    map2 (fun k d -> Zarith.add (pow2 k) (Zarith.of_int d))
      (oneofl [ 0; 31; 32; 53; 54; 62; 63; 64; 128 ])
      (int_range (-3) 3))

let magnitude =
  Gen.frequency
    [ (3, Gen.map Zarith.of_int (Gen.int_bound 1000));
      (3, near_edge);
      (2, Gen.(int_range 1 300 >>= random_bits));
      (1, Gen.(int_range 1000 3000 >>= random_bits)) ]

let integer = Gen.map2 (fun negative m -> if negative then Zarith.neg m else m) Gen.bool magnitude
let arb_z = QCheck.make ~print:show_z integer
let arb_zz = QCheck.make ~print:show_zz (Gen.pair integer integer)

(* Small signed counts and indexes, the negative ones included. *)
let small_int = Gen.frequency [ (4, Gen.int_range (-3) 200); (1, Gen.oneofl [ min_int; -1; 0; 1; 64; 1000 ]) ]
let arb_z_int = QCheck.make ~print:QCheck.Print.(pair show_z int) (Gen.pair integer small_int)

let arb_z_int_int =
  QCheck.make ~print:QCheck.Print.(triple show_z int int) (Gen.triple integer small_int small_int)

let test name arb prop = QCheck_ounit.to_ounit2_test (QCheck.Test.make ~count ~name arb prop)

(* ------------------------------------------------------------------------ *)
(* Integers. *)

let conversions =
  test "fits_* and checked to_*, of_int*" arb_z (fun x ->
      let n = of_zarith x in
      same_bool "fits_int" (fun () -> NZ.fits_int n) (fun () -> Zarith.fits_int x)
      && same_bool "fits_int32" (fun () -> NZ.fits_int32 n) (fun () -> Zarith.fits_int32 x)
      && same_bool "fits_int64" (fun () -> NZ.fits_int64 n) (fun () -> Zarith.fits_int64 x)
      && same_bool "fits_nativeint" (fun () -> NZ.fits_nativeint n) (fun () -> Zarith.fits_nativeint x)
      && (not (NZ.fits_int n) || same_int "to_int" (fun () -> NZ.to_int n) (fun () -> Zarith.to_int x))
      && same ~show:Int32.to_string "to_int32" (fun () -> NZ.to_int32 n) (fun () -> Zarith.to_int32 x)
      && same ~show:Int64.to_string "to_int64" (fun () -> NZ.to_int64 n) (fun () -> Zarith.to_int64 x)
      && same ~show:Nativeint.to_string "to_nativeint" (fun () -> NZ.to_nativeint n) (fun () -> Zarith.to_nativeint x)
      && (not (Zarith.fits_int64 x)
         || same_z "of_int64" (fun () -> NZ.of_int64 (Zarith.to_int64 x)) (fun () -> x)
            && same_z "of_nativeint" (fun () -> NZ.of_nativeint (Zarith.to_nativeint x)) (fun () -> x))
      && ((not (Zarith.fits_int32 x)) || same_z "of_int32" (fun () -> NZ.of_int32 (Zarith.to_int32 x)) (fun () -> x))
      && same_float "to_float_nearest" (fun () -> NZ.to_float_nearest n) (fun () -> Zarith.to_float x)
      && same_z "of_bits (to_bits)" (fun () -> NZ.of_bits (NZ.to_bits n)) (fun () -> Zarith.of_bits (Zarith.to_bits x))
      && same ~show:String.escaped "to_bits" (fun () -> NZ.to_bits n) (fun () -> Zarith.to_bits x)
      && same_int "hash consistent" (fun () -> NZ.hash n) (fun () -> NZ.hash (of_zarith x)))

(* The fixed-size integers at their edges, and floats of every magnitude. *)
let edge_conversions _ =
  let check_int64 n =
    assert_bool (Int64.to_string n)
      (same_z "of_int64" (fun () -> NZ.of_int64 n) (fun () -> Zarith.of_int64 n)
       && same ~show:Int64.to_string "to_int64" (fun () -> NZ.to_int64 (NZ.of_int64 n)) (fun () -> n))
  in
  List.iter check_int64 [ Int64.min_int; Int64.max_int; 0L; -1L; Int64.of_int min_int; Int64.of_int max_int;
                          Int64.(sub (of_int Stdlib.min_int) 1L); Int64.(add (of_int Stdlib.max_int) 1L); 0x1_0000_0000L ];
  List.iter
    (fun n -> assert_bool (Int32.to_string n) (same_z "of_int32" (fun () -> NZ.of_int32 n) (fun () -> Zarith.of_int32 n)))
    [ Int32.min_int; Int32.max_int; 0l; -1l ];
  List.iter
    (fun n ->
      assert_bool (Nativeint.to_string n)
        (same_z "of_nativeint" (fun () -> NZ.of_nativeint n) (fun () -> Zarith.of_nativeint n)))
    [ Nativeint.min_int; Nativeint.max_int; 0n ];
  List.iter
    (fun f ->
      assert_bool (Printf.sprintf "%h" f)
        (same_z "from_float" (fun () -> NZ.from_float f) (fun () -> Zarith.of_float f)))
    [ 0.0; -0.0; 0.5; -1.5; 1e300; -1e300; 4503599627370497.0; ldexp 1.0 63 ]

(* The trap: [to_int] wraps where Zarith's raises; [fits_int] tells. *)
let to_int_trap _ =
  let big = NZ.mul_2exp NZ.one 100 and edge = NZ.mul_2exp NZ.one 62 in
  assert_equal ~printer:string_of_int 0 (NZ.to_int big);
  assert_equal ~printer:string_of_int min_int (NZ.to_int edge);
  assert_bool "fits max_int" (NZ.fits_int (NZ.from_int max_int) && not (NZ.fits_int edge));
  assert_equal ~printer:string_of_int max_int (NZ.to_int (NZ.pred edge))

(* The trap: [to_float] truncates, the nearest form rounds as Zarith's. *)
let to_float_trap _ =
  let x = NZ.add (NZ.mul_2exp NZ.one 54) (NZ.from_int 3) in
  assert_equal ~printer:(Printf.sprintf "%h") (ldexp 1.0 54) (NZ.to_float x);
  assert_equal ~printer:(Printf.sprintf "%h") (ldexp 1.0 54 +. 4.0) (NZ.to_float_nearest x);
  let tenth = NQ.from_si 1 10 in
  assert_bool "Q.to_float truncates" (NQ.to_float tenth <> 0.1);
  assert_equal ~printer:(Printf.sprintf "%h") 0.1 (NQ.to_float_nearest tenth)

let arithmetic =
  test "division, bits, roots, logarithms" arb_zz (fun (a, b) ->
      let x = of_zarith a and y = of_zarith b in
      same_z "div" (fun () -> NZ.tdiv_q x y) (fun () -> Zarith.div a b)
      && same_z "rem" (fun () -> NZ.tdiv_r x y) (fun () -> Zarith.rem a b)
      && same_zz "div_rem" (fun () -> NZ.tdiv_qr x y) (fun () -> Zarith.div_rem a b)
      && same_z "cdiv" (fun () -> NZ.cdiv_q x y) (fun () -> Zarith.cdiv a b)
      && same_z "fdiv" (fun () -> NZ.fdiv_q x y) (fun () -> Zarith.fdiv a b)
      && same_zz "ediv_rem" (fun () -> NZ.ediv_rem x y) (fun () -> Zarith.ediv_rem a b)
      && same_z "ediv" (fun () -> NZ.ediv x y) (fun () -> Zarith.ediv a b)
      && same_z "erem" (fun () -> NZ.( mod ) x y) (fun () -> Zarith.erem a b)
      && same_bool "divisible" (fun () -> NZ.divisible x y) (fun () -> Zarith.divisible a b)
      && same_bool "divisible by a divisor" (fun () -> NZ.divisible (NZ.mul x y) y)
           (fun () -> Zarith.divisible (Zarith.mul a b) b)
      && same_bool "congruent" (fun () -> NZ.congruent x (NZ.add x (NZ.mul y (NZ.from_int 3))) y)
           (fun () -> Zarith.congruent a (Zarith.add a (Zarith.mul b (Zarith.of_int 3))) b)
      && same_bool "congruent, others" (fun () -> NZ.congruent x y (NZ.from_int 7))
           (fun () -> Zarith.congruent a b (Zarith.of_int 7))
      && same_int "kronecker" (fun () -> NZ.kronecker x y) (fun () -> Zarith.kronecker a b)
      && same_z "logor" (fun () -> NZ.logior x y) (fun () -> Zarith.logor a b)
      && same_int "sign" (fun () -> NZ.sgn x) (fun () -> Zarith.sign a)
      && same_int "numbits" (fun () -> NZ.numbits x) (fun () -> Zarith.numbits a)
      && same_int "trailing_zeros" (fun () -> NZ.trailing_zeros x) (fun () -> Zarith.trailing_zeros a)
      && same_bool "is_even" (fun () -> NZ.is_even x) (fun () -> Zarith.is_even a)
      && same_bool "is_odd" (fun () -> NZ.is_odd x) (fun () -> Zarith.is_odd a)
      && same ~show:(fun _ -> "six comparisons") "Operators"
           (fun () -> NZ.Operators.(x <! y, x <=! y, x =! y, x >=! y, x >! y, x <>! y))
           (fun () -> Zarith.(lt a b, leq a b, equal a b, geq a b, gt a b, not (equal a b))))

let with_counts =
  test "shifts, bits, powers, roots by signed counts" arb_z_int (fun (a, k) ->
      let x = of_zarith a in
      let k' = if k > 2000 then k mod 2000 else k in
      (k < 0
       || same_z "mul_2exp" (fun () -> NZ.mul_2exp x k') (fun () -> Zarith.shift_left a k')
          && same_z "fdiv_q_2exp" (fun () -> NZ.fdiv_q_2exp x k) (fun () -> Zarith.shift_right a k)
          && same_z "tdiv_q_2exp" (fun () -> NZ.tdiv_q_2exp x k) (fun () -> Zarith.shift_right_trunc a k))
      && same_bool "testbit" (fun () -> NZ.testbit x k) (fun () -> Zarith.testbit a k)
      && same_zz "rootrem" (fun () -> NZ.rootrem x k) (fun () -> Zarith.rootrem a k)
      && same_zz "sqrt_rem" (fun () -> NZ.sqrtrem x) (fun () -> Zarith.sqrt_rem a)
      && same_bool "perfect_power" (fun () -> NZ.perfect_power_p x) (fun () -> Zarith.perfect_power a)
      && same_bool "perfect_square" (fun () -> NZ.perfect_square_p x) (fun () -> Zarith.perfect_square a)
      && (k > 1000 || k < 0 || same_z "bin_ui" (fun () -> NZ.bin_ui (NZ.tdiv_q_2exp x (Stdlib.max 0 (NZ.numbits x - 12))) k)
            (fun () -> Zarith.bin (Zarith.shift_right_trunc a (Stdlib.max 0 (Zarith.numbits a - 12))) k))
      && (k > 40 || k < 0 || Zarith.numbits a > 300 || same_z "pow_ui" (fun () -> NZ.pow_ui x k) (fun () -> Zarith.pow a k)))

let extracts =
  test "extract, signed_extract" arb_z_int_int (fun (a, off, len) ->
      let x = of_zarith a in
      same_z "extract" (fun () -> NZ.extract x off len) (fun () -> Zarith.extract a off len)
      && same_z "signed_extract" (fun () -> NZ.signed_extract x off len) (fun () -> Zarith.signed_extract a off len))

(* Functions of one small signed argument. *)
let sequences _ =
  List.iter
    (fun n ->
      let what name = Printf.sprintf "%s %d" name n in
      assert_bool (what "primorial") (same_z (what "primorial") (fun () -> NZ.primorial n) (fun () -> Zarith.primorial n));
      assert_bool (what "fac2") (same_z (what "fac2") (fun () -> NZ.fac2 n) (fun () -> Zarith.fac2 n));
      assert_bool (what "lucnum") (same_z (what "lucnum") (fun () -> NZ.lucnum n) (fun () -> Zarith.lucnum n));
      if n >= 0 then begin
        assert_bool (what "fac_ui") (same_z (what "fac_ui") (fun () -> NZ.fac_ui n) (fun () -> Zarith.fac n));
        assert_bool (what "fib_ui") (same_z (what "fib_ui") (fun () -> NZ.fib_ui n) (fun () -> Zarith.fib n));
        assert_bool (what "bin_ui") (same_z (what "bin_ui -7") (fun () -> NZ.bin_ui (NZ.from_int (-7)) n) (fun () -> Zarith.bin (Zarith.of_int (-7)) n))
      end)
    [ min_int; -2; -1; 0; 1; 2; 3; 4; 5; 30; 31; 100; 1001; 5000 ];
  (* Arguments whose result cannot be stored are refused before GMP runs. *)
  List.iter
    (fun f -> assert_raises Out_of_memory (fun () -> ignore (f max_int)))
    [ NZ.primorial; NZ.fac2; NZ.lucnum ]

(* Zarith's syntax of integers, as [Q.of_string] reads them, and texts it
   refuses. *)
let texts _ =
  let valid = [ "0"; "-0"; "+12"; "1_000"; "1__2"; "1_"; "0xAbC"; "-0XFF"; "0o17"; "0O7"; "0b101"; "-0B1";
                "010"; "123456789012345678901234567890"; "-0x123456789abcdef0123456789" ] in
  let invalid = [ "_1"; "0b_1"; "-0x_ff_"; " 1"; "1 "; "--1"; "0xg"; "1a"; "0b2"; "0o8"; "1\0002"; "0u1" ] in
  let integer s =
    let q = NQ.of_string s in
    if not (NZ.equal_int (NQ.get_den q) 1) then failwith "not an integer";
    NQ.get_num q
  in
  List.iter (fun s -> assert_bool s (same_z s (fun () -> integer s) (fun () -> Zarith.of_string s))) (valid @ invalid);
  (* Where Zarith reads a text with no digit as 0, it is refused here. *)
  List.iter
    (fun (s, reason) -> assert_raises (Stdlib.Invalid_argument ("Numbra.Q.of_string: " ^ reason)) (fun () -> NQ.of_string s))
    [ ("", {|no digits in ""|}); ("-", {|no digits in "-"|}); ("+", {|no digits in "+"|}); ("0x", {|no digits in "0x"|});
      ("-0b", {|no digits in "-0b"|}); ("0x_f", {|invalid digit '_' at position 2 in "0x_f"|});
      ("1_2a", {|invalid digit 'a' at position 3 in "1_2a"|}); ("0b12", {|invalid digit '2' at position 3 in "0b12"|}) ];
  assert_raises (Stdlib.Invalid_argument {|Numbra.Z.from_string_base: invalid digit 'a' at position 2 in "12a"|})
    (fun () -> NZ.from_string "12a")

let misc _ =
  assert_bool "minus_one" (NZ.equal NZ.minus_one (NZ.from_int (-1)));
  assert_equal ~printer:(fun s -> s) "-123" (Format.asprintf "%a" NZ.print (NZ.from_int (-123)));
  assert_equal ~printer:(fun s -> s) "-5/4" (Format.asprintf "%a" NQ.print (NQ.from_zs (NZ.from_int 5) (NZ.from_int (-4))))

(* ------------------------------------------------------------------------ *)
(* Rationals. *)

let show_q = Zarith_q.to_string
let q_eq = Zarith_q.equal
let same_q what ours theirs = same ~show:show_q ~eq:q_eq what (fun () -> q_to_zarith (ours ())) theirs

let rational =
  Gen.map2
    (fun n d -> Zarith_q.make n (if Zarith.equal d Zarith.zero then Zarith.one else d))
    integer
    (Gen.frequency [ (3, Gen.map Zarith.of_int (Gen.int_range 1 1000)); (1, integer) ])

let arb_qq = QCheck.make ~print:QCheck.Print.(pair show_q show_q) (Gen.pair rational rational)

let rationals =
  test "Q: from_zs, get_num, get_den, min, max, to_z, to_float_nearest, 2exp" arb_qq (fun (a, b) ->
      let x = q_of_zarith a and y = q_of_zarith b in
      same_q "from_zs" (fun () -> NQ.from_zs (NQ.get_num x) (NQ.get_den y)) (fun () -> Zarith_q.make (Zarith_q.num a) (Zarith_q.den b))
      && same_q "min" (fun () -> NQ.min x y) (fun () -> Zarith_q.min a b)
      && same_q "max" (fun () -> NQ.max x y) (fun () -> Zarith_q.max a b)
      && same_z "to_z" (fun () -> NQ.to_z x) (fun () -> Zarith_q.to_bigint a)
      && same_int "to_int" (fun () -> NQ.to_int x) (fun () -> Zarith_q.to_int a)
      && same ~show:Int64.to_string "to_int64" (fun () -> NQ.to_int64 x) (fun () -> Zarith_q.to_int64 a)
      && same ~show:Int32.to_string "to_int32" (fun () -> NQ.to_int32 x) (fun () -> Zarith_q.to_int32 a)
      && same ~show:(Printf.sprintf "%h") "to_float_nearest" (fun () -> NQ.to_float_nearest x)
           (fun () -> Zarith_q.to_float a)
      && Float.sign_bit (NQ.to_float_nearest x) = (Zarith_q.sign a < 0)
      && same_q "mul_2exp" (fun () -> NQ.mul_2exp x 37) (fun () -> Zarith_q.mul_2exp a 37)
      && same_q "div_2exp" (fun () -> NQ.div_2exp x 37) (fun () -> Zarith_q.div_2exp a 37)
      && same_int "sign" (fun () -> NQ.sgn x) (fun () -> Zarith_q.sign a)
      && same ~show:(fun _ -> "six comparisons") "Operators"
           (fun () -> NQ.Operators.(x </ y, x <=/ y, x =/ y, x >=/ y, x >/ y, x <>/ y))
           (fun () -> Zarith_q.(a < b, a <= b, a = b, a >= b, a > b, a <> b)))

(* Floats near the edges of the float range, where a second rounding would
   show: subnormals, the largest floats, halfway cases.  Zarith's zero
   below the float range is sometimes positive for a negative rational;
   here it always has the rational's sign. *)
let to_float_edges _ =
  let cases =
    List.concat_map
      (fun e ->
        List.concat_map
          (fun d ->
            let n = Zarith.add (pow2 53) (Zarith.of_int d) in
            if e >= 0 then [ Zarith_q.make (Zarith.shift_left n e) Zarith.one ]
            else [ Zarith_q.make n (pow2 (-e)); Zarith_q.make (Zarith.neg n) (pow2 (-e)) ])
          [ -3; -1; 0; 1; 2; 3 ])
      [ -1200; -1129; -1128; -1127; -1126; -1125; -1100; -1076; -1075; -1074; -1060; -200; -53; 0; 900; 970; 971; 972; 1000 ]
    @ [ Zarith_q.make Zarith.one (Zarith.of_int 3); Zarith_q.make (Zarith.of_int (-2)) (Zarith.of_int 3);
        Zarith_q.make Zarith.one (pow2 1075); Zarith_q.make (Zarith.of_int 3) (pow2 1076);
        Zarith_q.make Zarith.one (Zarith.mul (pow2 1074) (Zarith.of_int 3)) ]
  in
  List.iter
    (fun q ->
      let ours = NQ.to_float_nearest (q_of_zarith q) in
      assert_bool (show_q q)
        (same ~show:(Printf.sprintf "%h") (show_q q) (fun () -> ours) (fun () -> Zarith_q.to_float q));
      assert_bool "sign" (Float.sign_bit ours = (Zarith_q.sign q < 0)))
    cases

(* The trap: [from_si] reads its denominator as an unsigned word, where
   Zarith's [of_ints] reads it signed; [from_zs] of two host integers is
   Zarith's [of_ints]. *)
let of_ints _ =
  let of_ints n d = NQ.from_zs (NZ.from_int n) (NZ.from_int d) in
  List.iter
    (fun (n, d) ->
      let what = Printf.sprintf "of_ints %d %d" n d in
      assert_bool what
        (same_q what (fun () -> of_ints n d)
           (fun () -> if d = 0 then raise Stdlib.Division_by_zero else Zarith_q.of_ints n d)))
    [ (22, -7); (-22, 7); (-22, -7); (6, -4); (0, -5); (min_int, -1); (max_int, min_int); (1, 0); (0, 0) ];
  assert_equal ~printer:(fun s -> s) "-22/7" (NQ.to_string (of_ints 22 (-7)));
  assert_raises Stdlib.Division_by_zero (fun () -> NQ.from_zs NZ.one NZ.zero)

let rational_texts _ =
  let valid = [ "-22/7"; "22/-7"; "+1/2"; "1/+2"; "3"; "-0x10/3"; "1.25"; ".5"; "5."; "-.5"; "1e-3"; "1.5e2"; "1E3";
                "1e+3"; "0x1.8"; "0x1p4"; "0x1.8p-4"; "0x1e3"; "1_000.5"; "0.000";
                "123456789.123456789e-30"; "0b101"; "-0o17" ] in
  let invalid = [ "1/2/3"; "1.5/2"; " 1"; "1.2.3"; "1e1.5"; "1e_1"; "0b1.1"; "1 /2"; "1x" ] in
  List.iter (fun s -> assert_bool s (same_q s (fun () -> NQ.of_string s) (fun () -> Zarith_q.of_string s))) (valid @ invalid);
  (* Zarith reads these as 0, 1 or an infinity; they are refused here. *)
  List.iter
    (fun (s, reason) -> assert_raises (Stdlib.Invalid_argument ("Numbra.Q.of_string: " ^ reason)) (fun () -> NQ.of_string s))
    [ ("", {|no digits in ""|}); (".", {|no digits in "."|}); ("e3", {|invalid digit 'e' at position 0 in "e3"|});
      ("1e", {|no digits in "1e"|}); ("-", {|no digits in "-"|}); ("1/0x", {|no digits in "1/0x"|});
      ("inf", {|invalid digit 'i' at position 0 in "inf"|}); ("undef", {|invalid digit 'u' at position 0 in "undef"|});
      ("1.2.3", {|invalid digit '.' at position 3 in "1.2.3"|}); ("1e1x", {|invalid digit 'x' at position 3 in "1e1x"|});
      ("2/3x", {|invalid digit 'x' at position 3 in "2/3x"|}) ];
  assert_raises Stdlib.Division_by_zero (fun () -> NQ.of_string "1/0");
  (* Zarith overflows on the exponent of a zero; it is 0 here. *)
  assert_bool "0e huge" (NQ.is_zero (NQ.of_string "0e99999999999999999999999"))

(* ------------------------------------------------------------------------ *)
(* Rounded floats: the new functions at 53 bits against higher precision. *)

module FR = Numbra.FR
module X = FR.Explicit

(* [f] at 53 bits is [reference] at 300 bits rounded to 53 (the references
   are correctly rounded at 300 bits, so a second rounding could differ only
   within 2^-247 of a halfway point). *)
let rounded_functions _ =
  let n = FR.Round_nearest in
  let at53 x = X.from_float 53 n x in
  let check name f reference args =
    List.iter
      (fun xs ->
        let got = f 53 n xs and want = X.from_float 53 n (X.to_float n (reference 300 n xs)) in
        if not (FR.equal_value got want || (FR.is_nan got && FR.is_nan want)) then
          assert_failure (Printf.sprintf "%s: %s, expected %s" name (FR.to_string got) (FR.to_string want)))
      args
  in
  let xs = List.map (fun x -> [ at53 x ]) [ 0.5; 1.0; 2.0; 10.0; 1e-10; 1e300; 3.75; -0.25; -8.0 ] in
  let one p = X.from_si p n 1 in
  check "log" (fun p m a -> X.log p m (List.hd a)) (fun p m a -> X.div p m (X.log p m (List.hd a)) (one p)) xs;
  check "log2" (fun p m a -> X.log2 p m (List.hd a)) (fun p m a -> X.div p m (X.log p m (List.hd a)) (X.const_log2 p m)) xs;
  check "log10" (fun p m a -> X.log10 p m (List.hd a))
    (fun p m a -> X.div p m (X.log p m (List.hd a)) (X.log p m (X.from_si p m 10))) xs;
  check "log1p" (fun p m a -> X.log1p p m (List.hd a)) (fun p m a -> X.log p m (X.add_ui p m (List.hd a) 1)) xs;
  check "expm1" (fun p m a -> X.expm1 p m (List.hd a)) (fun p m a -> X.sub_ui p m (X.exp p m (List.hd a)) 1)
    (List.filter (fun a -> FR.cmp_si (List.hd a) 100 < 0 && FR.cmp_si (List.hd a) (-5) > 0) xs);
  check "cbrt" (fun p m a -> X.cbrt p m (List.hd a))
    (fun p m a -> let x = List.hd a in
      let r = X.exp p m (X.div_ui p m (X.log p m (X.abs p m x)) 3) in
      if FR.sgn x < 0 then X.neg p m r else r)
    (List.filter (fun a -> FR.sgn (List.hd a) <> 0) xs);
  let pairs = [ [ at53 3.0; at53 4.0 ]; [ at53 (-1.5); at53 2.25 ]; [ at53 1e200; at53 1e200 ]; [ at53 (-2.0); at53 (-0.5) ] ] in
  check "hypot" (fun p m a -> X.hypot p m (List.hd a) (List.nth a 1))
    (fun p m a -> let x = List.hd a and y = List.nth a 1 in X.sqrt p m (X.add p m (X.mul p m x x) (X.mul p m y y)))
    pairs;
  (* atan2 y x for x > 0 is atan (y / x) *)
  check "atan2" (fun p m a -> X.atan2 p m (List.hd a) (X.abs p m (List.nth a 1)))
    (fun p m a -> X.atan p m (X.div p m (List.hd a) (X.abs p m (List.nth a 1))))
    pairs;
  let digits x = FR.to_string_base_digits n 10 30 x in
  FR.default_prec := 200;
  assert_equal ~printer:(fun s -> s) "3.14159265358979323846264338328E0" (digits (FR.const_pi ()));
  assert_equal ~printer:(fun s -> s) "6.93147180559945309417232121458E-1" (digits (FR.const_log2 ()));
  assert_equal ~printer:(fun s -> s) "5.77215664901532860606512090082E-1" (digits (FR.const_euler ()));
  assert_equal ~printer:(fun s -> s) "-2.00000000000000000000000000000E0" (digits (FR.cbrt (FR.from_int (-8))));
  assert_equal ~printer:(fun s -> s) "3.14159265358979323846264338328E0"
    (digits (FR.atan2 FR.zero (FR.from_int (-1))));
  FR.default_prec := 120

let classification _ =
  let n = FR.Round_nearest in
  let nan = FR.create () and inf = X.from_float 53 n infinity and zero = X.from_float 7 n (-0.0) in
  let one = X.from_si 300 n 1 in
  List.iter
    (fun (name, x, (is_inf, is_number, is_zero, prec)) ->
      assert_equal ~msg:name (is_inf, is_number, is_zero, prec) (FR.is_inf x, FR.is_number x, FR.is_zero x, FR.get_prec x))
    [ ("nan", nan, (false, false, false, 120)); ("inf", inf, (true, false, false, 53));
      ("-0", zero, (false, true, true, 7)); ("1", one, (false, true, false, 300)) ];
  assert_bool "NaN is not equal_value to itself" (not (FR.equal_value nan nan));
  assert_bool "+0 equal_value -0" (FR.equal_value FR.zero zero);
  (* [equal] is equality in the first 90 bits, not of values *)
  let a = X.from_si 200 n 1 and b = X.add 200 n (X.from_si 200 n 1) (X.div_2ui 200 n (X.from_si 200 n 1) 150) in
  assert_bool "equal in 90 bits" (FR.equal a b && not (FR.equal_value a b));
  assert_equal ~printer:(fun s -> s) "1.5000000000000000000000000000000000000E0" (Format.asprintf "%a" FR.pp_print (FR.from_float 1.5))

(* The specified reader keeps 120 bits; [of_string] reads at the current
   precision. *)
let reading_precision _ =
  FR.default_prec := 1000;
  let tenth = FR.of_string "0.1" and fixed = FR.from_string "0.1" in
  FR.default_prec := 120;
  assert_equal ~printer:string_of_int 1000 (FR.get_prec tenth);
  assert_equal ~printer:string_of_int 120 (FR.get_prec fixed);
  let exact = X.from_q 1000 FR.Round_nearest (NQ.from_si 1 10) in
  assert_bool "of_string at 1000 bits" (FR.equal_value tenth exact);
  assert_bool "from_string only 120" (not (FR.equal_value fixed exact));
  assert_raises (Stdlib.Invalid_argument {|Numbra.FR.of_string: invalid text at position 3 in "0.1x"|}) (fun () ->
      FR.of_string "0.1x");
  assert_raises (Stdlib.Invalid_argument "Numbra.FR.of_string_base: invalid base 99 (0 or 2 to 62)") (fun () ->
      FR.of_string_base 99 "1");
  FR.default_prec := 0;
  let refused name f =
    match f () with
    | _ -> assert_failure name
    | exception Stdlib.Invalid_argument m -> assert_equal ~printer:(fun s -> s) name m
  in
  refused "Numbra.FR.default_prec: 0 is not a precision (1 to 4294967295); read by Numbra.FR.from_int" (fun () ->
      ignore (FR.from_int 1));
  refused "Numbra.FR.default_prec: 0 is not a precision (1 to 4294967295); read by Numbra.FR.inv" (fun () ->
      ignore (FR.inv FR.zero));
  FR.default_prec := 120;
  Numbra.F.default_prec := 0;
  refused "Numbra.F.default_prec: 0 is not a precision (1 to 137438953152); read by Numbra.F.from_int" (fun () ->
      ignore (Numbra.F.from_int 1));
  Numbra.F.default_prec := 120

(* Separators: [_] anywhere after the first character of the number and of
   its exponent, as Zarith reads them. *)
let rational_text_separators _ =
  List.iter
    (fun s -> assert_bool s (same_q s (fun () -> NQ.of_string s) (fun () -> Zarith_q.of_string s)))
    [ "12.34e0_3"; "12.34e03_"; "._001"; "1e3_"; "0x1p1_0"; "1_.2"; "1._2"; "1._e2"; "1_e2"; "1e2_"; "1__0e0__1";
      "1_0.0_1e1_0"; "0x1_0.0_1p1_0"; "-._5"; "+._5e-0_1"; "0x.8p1_0"; "0x1.8P-1_"; "1e-1_0";
      (* refused by both *)
      "_1"; "_.1"; "1e_3"; "1e-_3"; "1e+_2"; "0x_1p1"; "0x1p_1"; "-_1.5"; "1e3_x"; "1.2_.3" ]

(* The nearest float in every rounding mode of the processor: Zarith's
   [to_float] in the default mode is the reference. *)
let to_float_every_mode _ =
  let z = Zarith.of_string in
  let integers =
    [ z "0"; z "1"; z "-7"; z "9007199254740993"; Zarith.neg (Zarith.add (pow2 55) (Zarith.of_int 3));
      Zarith.add (pow2 55) (Zarith.of_int 3); Zarith.add (pow2 54) (Zarith.of_int 2); Zarith.pred (pow2 62);
      Zarith.neg (pow2 63); Zarith.pred (pow2 64); Zarith.succ (pow2 100); Zarith.sub (pow2 1024) (pow2 970);
      Zarith.pred (Zarith.sub (pow2 1024) (pow2 970)); Zarith.neg (Zarith.sub (pow2 1024) (pow2 970)); pow2 2000 ]
  in
  let rationals =
    [ Zarith_q.of_ints 1 3; Zarith_q.of_ints (-1) 10; Zarith_q.of_ints 2 3;
      Zarith_q.make (Zarith.sub (pow2 1024) (pow2 970)) Zarith.one;
      Zarith_q.make (Zarith.neg (Zarith.pred (Zarith.sub (pow2 2048) (pow2 1994)))) (pow2 1024);
      Zarith_q.make Zarith.one (pow2 1075); Zarith_q.make (Zarith.of_int 3) (pow2 1076);
      Zarith_q.make (Zarith.of_int (-3)) (pow2 1075); Zarith_q.make (Zarith.of_int 5) (Zarith.mul (pow2 1070) (z "3")) ]
  in
  let expected_z = List.map Zarith.to_float integers and expected_q = List.map Zarith_q.to_float rationals in
  let check mode what expected got =
    if Int64.bits_of_float expected <> Int64.bits_of_float got then
      assert_failure (Printf.sprintf "%s %s: %h, expected %h" (Rounding_mode.name mode) what got expected)
  in
  List.iter
    (fun mode ->
      ignore
        (Rounding_mode.under mode (fun () ->
             List.iter2
               (fun x e -> check mode (show_z x) e (NZ.to_float_nearest (of_zarith x)))
               integers expected_z;
             List.iter2
               (fun q e -> check mode (show_q q) e (NQ.to_float_nearest (q_of_zarith q)))
               rationals expected_q)))
    Rounding_mode.all

(* ------------------------------------------------------------------------ *)
(* Seeding. *)

let seeding _ =
  let module R = Numbra.Random in
  let fresh () = R.randinit (R.Linear_congruential 128) in
  let draws state = List.init 4 (fun _ -> NZ.to_string (NZ.urandomb state 100)) in
  let a = fresh () and b = fresh () in
  R.seed a 42;
  ignore (draws b);
  R.seed b 42;
  assert_equal ~msg:"same seed, same numbers" (draws a) (draws b);
  R.seed b 43;
  assert_bool "another seed" (draws (let s = fresh () in R.seed s 42; s) <> draws b);
  let c = fresh () in
  NZ.randseed c (NZ.from_int 0x0201);
  let d = fresh () in
  R.seed_bytes d "\001\002";
  let e = fresh () in
  R.seed e 0x0201;
  let dc = draws c in
  assert_equal ~msg:"bytes, integer and int seeds agree" dc (draws d);
  assert_equal ~msg:"int seed" dc (draws (let s = fresh () in R.seed s 0x0201; s));
  ignore (draws e);
  let f = fresh () and g = fresh () in
  R.self_init f;
  R.self_init g;
  assert_bool "the system's seeds differ" (draws f <> draws g)

let () =
  run_test_tt_main
    ("zarith names"
    >::: [ conversions; "edge conversions" >:: edge_conversions; "to_int trap" >:: to_int_trap;
           "to_float trap" >:: to_float_trap; arithmetic; with_counts; extracts; "sequences" >:: sequences;
           "texts" >:: texts; "printers" >:: misc; rationals; "to_float edges" >:: to_float_edges;
           "of_ints trap" >:: of_ints; "rational texts" >:: rational_texts;
           "rational text separators" >:: rational_text_separators; "to_float in every mode" >:: to_float_every_mode;
           "rounded functions" >:: rounded_functions; "classification" >:: classification;
           "reading precision" >:: reading_precision; "seeding" >:: seeding ])
