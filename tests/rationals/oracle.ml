(* Zarith as the oracle: conversions between our numbers and Zarith's, and
   generators of random rationals. *)

module NQ = Numbra.Q
module NZ = Numbra.Z

(* Through base 16, which converts in linear time. *)
let z_of_ours z = Z.of_string_base 16 (NZ.to_string_base 16 z)
let ours_of_z z = NZ.from_string_base 16 (Z.format "%x" z)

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

(* Terms of one 64-bit limb, on which sums and products are computed in
   registers: the largest limbs (where a sum of cross products carries),
   powers of two, smooth numbers (denominators that share factors, so that
   every reduction step matters) and plain words. *)
let limb_term =
  let open QCheck.Gen in
  let top = Z.(sub (shift_left one 64) one) in
  let smooth =
    map (List.fold_left2 (fun acc p e -> Z.mul acc (Z.pow (Z.of_int p) e)) Z.one [ 2; 3; 5; 7; 11; 13 ])
      (list_repeat 6 (int_bound 4))
  in
  let word = map2 (fun high low -> Z.(logor (shift_left (of_int high) 32) (of_int low))) (int_bound 0xffffffff) (int_bound 0xffffffff) in
  frequency
    [ (2, map (fun k -> Z.sub top (Z.of_int k)) (int_bound 1000));
      (2, map2 (fun k s -> Z.shift_left (Z.of_int k) s) (int_range 1 1000) (int_bound 54));
      (3, smooth); (1, map Z.of_int (int_range 1 1000)); (2, word) ]

(* Terms of about as many limbs as an inline rational holds together (251):
   each of 118 to 133 limbs. *)
let bound_term =
  let open QCheck.Gen in
  let hex_digit = map (fun d -> "0123456789abcdef".[d]) (int_bound 15) in
  map (fun s -> Z.of_string_base 16 ("1" ^ s)) (string_size ~gen:hex_digit (map (fun limbs -> (16 * limbs) - 1) (int_range 118 133)))

let signed term = QCheck.Gen.(map2 (fun z negative -> if negative then Z.neg z else z) term bool)

(* A pair with a common factor, so that putting it in lowest terms matters. *)
let rational_gen =
  let open QCheck.Gen in
  let plain = map2 Q.make integer nonzero_integer in
  let shared = map3 (fun k n d -> Q.make (Z.mul k n) (Z.mul k d)) nonzero_integer integer nonzero_integer in
  let of_terms num den = map2 Q.make (signed num) den in
  frequency
    [ (4, plain); (1, shared); (1, map Q.of_int (int_range (-3) 3)); (3, of_terms limb_term limb_term);
      (1, of_terms bound_term bound_term); (1, oneof [ of_terms limb_term bound_term; of_terms bound_term limb_term ]) ]

let rational = QCheck.make ~print:Q.to_string rational_gen

(* Rationals of one-limb terms alone, a third of them of terms within 2^20
   of 2^64, so that sums carry and cross products fill both limbs. *)
let limb_rational =
  let open QCheck.Gen in
  let top = map (fun k -> Z.sub (Z.shift_left Z.one 64) (Z.of_int k)) (int_range 1 (1 lsl 20)) in
  let term = frequency [ (2, limb_term); (1, top) ] in
  QCheck.make ~print:Q.to_string (map2 Q.make (signed term) term)
