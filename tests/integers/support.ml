(* Helpers shared by the integer tests: our integers next to Zarith's, which
   serves as the independent oracle, and the 64-bit readings of host
   integers. *)

open OUnit2
module NZ = Numbra.Z
module NZ2 = Numbra.Z2

(* Zarith's module is also called [Z]; name it for what it is here. *)
module Zarith = Z

let of_zarith z = NZ.from_string_base 16 (Zarith.format "%x" z)
let to_zarith x = Zarith.of_string_base 16 (NZ.to_string_base 16 x)

(* A decimal literal, for tables. *)
let z = NZ.from_string

let pow2 k = Zarith.shift_left Zarith.one k
let two_to k = NZ.mul_2exp NZ.one k

(* The unsigned word that an [int] operand stands for: -1 is 2^64 - 1. *)
let unsigned n = if n >= 0 then Zarith.of_int n else Zarith.add (Zarith.of_int n) (pow2 64)

(* The host integer that an integer narrowed to 63 bits becomes: the value
   modulo 2^63, in [min_int .. max_int]. *)
let wrap63 v =
  let m = Zarith.erem v (pow2 63) in
  Zarith.to_int (if Zarith.geq m (pow2 62) then Zarith.sub m (pow2 63) else m)

let assert_z ?msg expected actual =
  assert_equal ?msg ~cmp:NZ.equal ~printer:NZ.to_string expected actual

let assert_int ?msg expected actual = assert_equal ?msg ~printer:string_of_int expected actual

(* [actual] equals the oracle's value. *)
let assert_oracle ?msg expected actual =
  assert_equal ?msg ~cmp:Zarith.equal ~printer:Zarith.to_string expected (to_zarith actual)

(* [f ()] raises exactly [Invalid_argument name]. *)
let assert_invalid name f = assert_raises (Invalid_argument name) (fun () -> ignore (f ()))

let table = Common.table
