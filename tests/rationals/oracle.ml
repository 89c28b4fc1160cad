(* Zarith as the oracle: conversions between our numbers and Zarith's, and
   generators of random rationals. *)

module NQ = Numbra.Q
module NZ = Numbra.Z

let z_of_ours z = Z.of_string (NZ.to_string z)
let ours_of_z z = NZ.from_string (Z.to_string z)

(* Our rational from any pair, through our own [from_zs], which puts it in
   lowest terms. *)
let ours_of_q (q : Q.t) = NQ.from_zs (ours_of_z q.num) (ours_of_z q.den)

(* Numerator and denominator exactly as stored, not put in lowest terms
   again, so that a non-canonical result shows. *)
let parts q = (z_of_ours (NQ.get_num q), z_of_ours (NQ.get_den q))

(* Whether our rational is [expected], numerator and denominator alike. *)
let same q (expected : Q.t) =
  let num, den = parts q in
  Z.equal num expected.num && Z.equal den expected.den

let show q = Printf.sprintf "%s/%s" (NZ.to_string (NQ.get_num q)) (NZ.to_string (NQ.get_den q))

(* The unsigned reading of a host integer: a negative n is 2^64 + n. *)
let unsigned n = if n >= 0 then Z.of_int n else Z.(add (of_int n) (shift_left one 64))

(* The hash the runtime mixes for a rational: the remainders of numerator and
   denominator by the largest prime below 2^32, combined by exclusive or.  A
   32-bit integer with those bits hashes alike, as the runtime mixes only the
   low 32 bits of a custom hash. *)
let expected_hash (q : Q.t) =
  let prime = Z.of_string "4294967291" in
  let n = Z.to_int (Z.erem q.num prime) and d = Z.to_int (Z.erem q.den prime) in
  Hashtbl.hash (Int32.of_int (n lxor d))

(* Integers: small ones, the host range, and up to a few thousand bits. *)
let integer =
  let open QCheck.Gen in
  let hex_digit = map (fun d -> "0123456789abcdef".[d]) (int_bound 15) in
  let huge = map (fun s -> Z.of_string_base 16 s) (string_size ~gen:hex_digit (int_range 1 800)) in
  let sized = frequency [ (3, map Z.of_int (int_range (-1000) 1000)); (2, map Z.of_int int); (3, huge) ] in
  map2 (fun z negative -> if negative then Z.neg z else z) sized bool

let nonzero_integer = QCheck.Gen.(map (fun z -> if Z.equal z Z.zero then Z.one else z) integer)

(* A pair with a common factor, so that putting it in lowest terms matters. *)
let rational_gen =
  let open QCheck.Gen in
  let plain = map2 Q.make integer nonzero_integer in
  let shared = map3 (fun k n d -> Q.make (Z.mul k n) (Z.mul k d)) nonzero_integer integer nonzero_integer in
  frequency [ (4, plain); (1, shared); (1, map Q.of_int (int_range (-3) 3)) ]

let rational = QCheck.make ~print:Q.to_string rational_gen
