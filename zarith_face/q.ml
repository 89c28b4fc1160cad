(* Zarith's rationals: a record of two integers, reduced, with the three
   values of a zero denominator. *)

type t = { num : Z.t; den : Z.t }

(* A rational already in canonical form. *)
let canonical num den = { num; den }

(* [n/d] for a positive [d]. *)
let reduce n d =
  let g = Z.gcd n d in
  if Z.equal g Z.one then canonical n d else canonical (Z.divexact n g) (Z.divexact d g)

let make n d =
  match Z.sign d with
  | 0 -> canonical (Z.of_int (Z.sign n)) Z.zero
  | 1 -> reduce n d
  | _ -> reduce (Z.neg n) (Z.neg d)

let of_bigint n = canonical n Z.one
let zero = of_bigint Z.zero
let one = of_bigint Z.one
let minus_one = of_bigint Z.minus_one
let inf = canonical Z.one Z.zero
let minus_inf = canonical Z.minus_one Z.zero
let undef = canonical Z.zero Z.zero
let of_int n = of_bigint (Z.of_int n)
let of_int32 n = of_bigint (Z.of_int32 n)
let of_int64 n = of_bigint (Z.of_int64 n)
let of_nativeint n = of_bigint (Z.of_nativeint n)
let of_ints n d = make (Z.of_int n) (Z.of_int d)
let of_numbra q = canonical (Numbra.Q.get_num q) (Numbra.Q.get_den q)

let of_float f =
  match Float.classify_float f with
  | FP_nan -> undef
  | FP_infinite -> if f > 0.0 then inf else minus_inf
  | _ -> of_numbra (Numbra.Q.from_float f)

let num x = x.num
let den x = x.den

type kind = ZERO | INF | MINF | UNDEF | NZERO

let classify x =
  match (Z.sign x.den, Z.sign x.num) with
  | 0, 0 -> UNDEF
  | 0, 1 -> INF
  | 0, _ -> MINF
  | _, 0 -> ZERO
  | _ -> NZERO

let is_real x = Z.sign x.den <> 0
let sign x = Z.sign x.num

let to_numbra x =
  if not (is_real x) then raise Division_by_zero;
  Numbra.Q.from_zs x.num x.den

(* Text: "inf", "undef", a ratio, or a number with a point and an
   exponent.  The integers in it are read by [Z.of_substring_base], as a
   sign and digits, an empty one as 0. *)

let integer base s pos stop = Z.of_substring_base base s ~pos ~len:(stop - pos)

let index_from s pos stop chars =
  let rec go k = if k >= stop || String.contains chars s.[k] then k else go (k + 1) in
  go pos

(* [sign] [0x] mantissa [. fraction] [e exponent], the mantissa and the
   fraction read as one integer of the base; a leading [0o] or [0b] makes
   the whole text an integer. *)
let decimal s =
  let n = String.length s in
  let negative = n > 0 && s.[0] = '-' in
  let start = if n > 0 && (s.[0] = '-' || s.[0] = '+') then 1 else 0 in
  let prefix chars = start + 1 < n && s.[start] = '0' && String.contains chars s.[start + 1] in
  if prefix "oObB" then of_bigint (Z.of_string s)
  else
    let hex = prefix "xX" in
    let start = if hex then start + 2 else start in
    let marker = index_from s start n (if hex then "pP" else "eE") in
    let point = index_from s start marker "." in
    if index_from s (point + 1) marker "." < marker then invalid_arg "Q.of_string: invalid digit";
    let digits = Buffer.create (marker - start + 1) in
    if point = start then Buffer.add_char digits '0';
    Buffer.add_substring digits s start (point - start);
    let fraction = ref 0 in
    for k = point + 1 to marker - 1 do
      Buffer.add_char digits s.[k];
      if s.[k] <> '_' then incr fraction
    done;
    let mantissa = Z.of_string_base (if hex then 16 else 10) (Buffer.contents digits) in
    let mantissa = if negative then Z.neg mantissa else mantissa in
    let exponent = Z.to_int (if marker < n then integer 10 s (marker + 1) n else Z.zero) in
    (* the value is mantissa * 2^(exponent - 4 fraction) or
       mantissa * 10^(exponent - fraction) *)
    let exponent = exponent - if hex then 4 * !fraction else !fraction in
    let power k = if hex then Z.shift_left Z.one k else Z.pow (Z.of_int 10) k in
    if exponent >= 0 then of_bigint (Z.mul mantissa (power exponent)) else make mantissa (power (-exponent))

let of_string s =
  match s with
  | "inf" | "+inf" -> inf
  | "-inf" -> minus_inf
  | "undef" -> undef
  | _ -> (
      let n = String.length s in
      match String.index_opt s '/' with
      | Some k -> make (integer 0 s 0 k) (integer 0 s (k + 1) n)
      | None -> decimal s)

(* Order *)

let compare a b =
  match (classify a, classify b) with
  | UNDEF, UNDEF -> 0
  | UNDEF, _ -> -1
  | _, UNDEF -> 1
  | INF, INF | MINF, MINF -> 0
  | MINF, _ | _, INF -> -1
  | INF, _ | _, MINF -> 1
  | _ ->
      if Z.equal a.den b.den then Z.compare a.num b.num
      else Z.compare (Z.mul a.num b.den) (Z.mul b.num a.den)

let equal a b = Z.equal a.num b.num && Z.equal a.den b.den && classify a <> UNDEF
let defined a b = classify a <> UNDEF && classify b <> UNDEF
let leq a b = defined a b && compare a b <= 0
let geq a b = defined a b && compare a b >= 0
let lt a b = defined a b && compare a b < 0
let gt a b = defined a b && compare a b > 0
let min a b = if compare a b <= 0 then a else b
let max a b = if compare a b >= 0 then a else b

(* Conversions *)

let to_bigint x = if is_real x then Z.div x.num x.den else raise Division_by_zero
let to_int x = Z.to_int (to_bigint x)
let to_int32 x = Z.to_int32 (to_bigint x)
let to_int64 x = Z.to_int64 (to_bigint x)
let to_nativeint x = Z.to_nativeint (to_bigint x)

let to_string x =
  match classify x with
  | INF -> "+inf"
  | MINF -> "-inf"
  | UNDEF -> "undef"
  | _ -> if Z.equal x.den Z.one then Z.to_string x.num else Z.to_string x.num ^ "/" ^ Z.to_string x.den

(* One rounding in the processor's mode.  Two exact floats are divided by
   the processor.  Otherwise, with 2^e <= |n/d| < 2^(e+1) and [unit] the
   float's last place there (2^-1074 below the normal range), |n/d| is
   cut to a multiple of unit/4, its lowest bit set when the cut is
   inexact: at most 55 bits, which the processor rounds as |n/d| itself,
   and the scaling by unit/4 rounds again only below the normal range,
   where the integer is exact. *)
let to_float x =
  match classify x with
  | INF -> infinity
  | MINF -> neg_infinity
  | UNDEF -> nan
  | ZERO -> 0.0
  | NZERO ->
      let a = Z.abs x.num and d = x.den in
      let na = Z.numbits a and nd = Z.numbits d in
      if na <= 53 && nd <= 53 then Z.to_float x.num /. Z.to_float d
      else
        let scaled k = if k >= 0 then (a, Z.shift_left d k) else (Z.shift_left a (-k), d) in
        let e =
          let a', d' = scaled (na - nd) in
          if Z.geq a' d' then na - nd else na - nd - 1
        in
        let shift = Stdlib.max (e - 52) (-1074) - 2 in
        let a', d' = scaled shift in
        let m, r = Z.div_rem a' d' in
        let m = if Z.sign r <> 0 then Z.logor m Z.one else m in
        let m = Int64.to_float (Z.to_int64 (if sign x < 0 then Z.neg m else m)) in
        Float.ldexp m shift

(* Arithmetic *)

let neg x = canonical (Z.neg x.num) x.den
let abs x = canonical (Z.abs x.num) x.den

(* The sum when an argument has a zero denominator. *)
let add_special a b =
  match (classify a, classify b) with
  | UNDEF, _ | _, UNDEF | INF, MINF | MINF, INF -> undef
  | (INF | MINF), _ -> a
  | _ -> b

let add a b =
  if not (is_real a && is_real b) then add_special a b
  else if Z.equal a.den b.den then make (Z.add a.num b.num) a.den
  else reduce (Z.add (Z.mul a.num b.den) (Z.mul b.num a.den)) (Z.mul a.den b.den)

let sub a b = add a (neg b)

let mul a b =
  if not (is_real a && is_real b) then canonical (Z.of_int (sign a * sign b)) Z.zero
  else reduce (Z.mul a.num b.num) (Z.mul a.den b.den)

let inv x = if sign x < 0 then canonical (Z.neg x.den) (Z.neg x.num) else canonical x.den x.num
let div a b = mul a (inv b)
(* The infinities and undef are left as they are, whatever [n]. *)
let mul_2exp x n = if is_real x then make (Z.shift_left x.num n) x.den else x
let div_2exp x n = if is_real x then make x.num (Z.shift_left x.den n) else x

(* Printing *)

let output ch x = output_string ch (to_string x)
let print x = output stdout x
let sprint () x = to_string x
let bprint b x = Buffer.add_string b (to_string x)
let pp_print fmt x = Format.pp_print_string fmt (to_string x)

(* Operators *)

let ( ~- ) = neg
let ( ~+ ) x = x
let ( + ) = add
let ( - ) = sub
let ( * ) = mul
let ( / ) = div
let ( lsl ) = mul_2exp
let ( asr ) = div_2exp
let ( ~$ ) = of_int
let ( // ) = of_ints
let ( ~$$ ) = of_bigint
let ( /// ) = make
let ( = ) = equal
let ( < ) = lt
let ( > ) = gt
let ( <= ) = leq
let ( >= ) = geq
let ( <> ) a b = not (equal a b)
