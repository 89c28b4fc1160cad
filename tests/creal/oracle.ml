(* The promise of an approximation, |a - x 4^n| < 1, checked against MPFR
   (Numbra.FR) at a precision far above n. *)

module Z = Numbra.Z
module FR = Numbra.FR

let with_bits bits f = Common.with_setting FR.default_prec bits f

(* 4^n as an MPFR number. *)
let pow4 n =
  let p = FR.from_z (Z.mul_2exp Z.one (2 * Stdlib.abs n)) in
  if n >= 0 then p else FR.inv p

(* Whether a is within one unit of x 4^n, and the error: x 4^n is computed
   with [extra] bits more than its magnitude, taken from a and n, needs
   (more for the intermediate values that dwarf the result, such as e^q in
   sin (e^q)); the scaling by 4^n is exact. *)
let within ?(extra = 300) float a n =
  let magnitude = String.length (Z.to_string_base 16 a) * 4 in
  with_bits ((2 * max n 0) + magnitude + extra) (fun () ->
      let error = FR.abs (FR.sub (FR.from_z a) (FR.mul (float ()) (pow4 n))) in
      (FR.cmp error (FR.from_int 1) < 0, FR.to_float error))
