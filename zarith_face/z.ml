(* Zarith's integer module over Numbra's integers.  Each function checks
   its arguments as Zarith does, with Zarith's messages, before it calls
   Numbra: where Numbra reads an [int] as an unsigned word, a negative one
   is refused here. *)

module N = Numbra.Z

type t = N.t

exception Overflow

let zero = N.zero
let one = N.one
let minus_one = N.from_int (-1)
let of_int = N.from_int
let of_int32 = N.of_int32
let of_int64 = N.of_int64
let of_nativeint = N.of_nativeint
let of_float x = if Float.is_finite x then N.from_float x else raise Overflow

(* Text: an optional sign, a base prefix when the base is 0, then digits
   of the base among which [_] may follow the first; no digit is 0. *)

let digit_value c =
  match c with
  | '0' .. '9' -> Char.code c - Char.code '0'
  | 'a' .. 'f' -> Char.code c - Char.code 'a' + 10
  | 'A' .. 'F' -> Char.code c - Char.code 'A' + 10
  | _ -> max_int

(* Digits without separators, in base 2, 8, 10 or 16, are read where they
   are in the text, the sign given apart; [None] for any other text. *)
external of_digits : int -> string -> int -> int -> bool -> t option = "_calx_z_of_digits"

let of_substring_base base s ~pos ~len =
  if pos < 0 || len < 0 || pos > String.length s - len then
    invalid_arg "Z.of_substring_base: invalid offset or length";
  if base <> 0 && (base < 2 || base > 16) then
    invalid_arg "Z.of_substring_base: base must be between 2 and 16";
  let invalid () = invalid_arg "Z.of_substring_base: invalid digit" in
  let stop = pos + len in
  let signed = pos < stop && (s.[pos] = '-' || s.[pos] = '+') in
  let start = if signed then pos + 1 else pos in
  let base, start =
    if base <> 0 || start + 1 >= stop || s.[start] <> '0' then ((if base = 0 then 10 else base), start)
    else
      match s.[start + 1] with
      | 'x' | 'X' -> (16, start + 2)
      | 'o' | 'O' -> (8, start + 2)
      | 'b' | 'B' -> (2, start + 2)
      | _ -> (10, start)
  in
  if start < stop && s.[start] = '_' then invalid ();
  match of_digits base s start stop (signed && s.[pos] = '-') with
  | Some x -> x
  | None ->
      let digits = Buffer.create (stop - start + 1) in
      if signed && s.[pos] = '-' then Buffer.add_char digits '-';
      for k = start to stop - 1 do
        let c = s.[k] in
        if c <> '_' then begin
          if digit_value c >= base then invalid ();
          Buffer.add_char digits c
        end
      done;
      if start = stop then zero else N.from_string_base base (Buffer.contents digits)

let of_string_base base s = of_substring_base base s ~pos:0 ~len:(String.length s)
let of_substring s ~pos ~len = of_substring_base 0 s ~pos ~len
let of_string s = of_string_base 0 s

(* Arithmetic *)

let succ = N.succ
let pred = N.pred
let abs = N.abs
let neg = N.neg
let add = N.add
let sub = N.sub
let mul = N.mul
let div = N.tdiv_q
let rem = N.tdiv_r
let div_rem = N.tdiv_qr
let cdiv = N.cdiv_q
let fdiv = N.fdiv_q
let ediv_rem = N.ediv_rem
let ediv = N.ediv
let erem = N.( mod )
let divexact = N.divexact
let sign = N.sgn
let compare a b = Stdlib.compare (N.compare a b) 0
let equal a b = N.compare a b = 0
let divisible = N.divisible
let congruent = N.congruent

(* Bits *)

let logand = N.logand
let logor = N.logior
let logxor = N.logxor
let lognot = N.lognot

(* [nonnegative name what n]: Zarith's refusal of a negative count. *)
let nonnegative name what n = if n < 0 then invalid_arg (name ^ ": " ^ what)
let count name n = nonnegative name "count argument must be positive" n

let shift_left x n =
  count "Z.shift_left" n;
  N.mul_2exp x n

let shift_right x n =
  count "Z.shift_right" n;
  N.fdiv_q_2exp x n

let shift_right_trunc x n =
  count "Z.shift_right_trunc" n;
  N.tdiv_q_2exp x n

let numbits = N.numbits
let trailing_zeros = N.trailing_zeros

let testbit x n =
  if n < 0 then invalid_arg "Z.testbit";
  N.testbit x n

let popcount x = if sign x < 0 then raise Overflow else N.popcount x

(* Zarith counts the bits of two negative integers only when both fit in
   an [int]. *)
let hamdist a b =
  if (sign a < 0) <> (sign b < 0) then raise Overflow
  else if sign a < 0 && not (N.fits_int a && N.fits_int b) then invalid_arg "Z.hamdist: negative arguments"
  else N.hamdist a b

(* Conversions *)

let fits_int = N.fits_int
let fits_int32 = N.fits_int32
let fits_int64 = N.fits_int64
let fits_nativeint = N.fits_nativeint

(* [checked fits convert x]: [convert x] when [x] fits, else [Overflow]. *)
let checked fits convert x = if fits x then convert x else raise Overflow
let to_int x = checked fits_int N.to_int x
let to_int32 x = checked fits_int32 N.to_int32 x
let to_int64 x = checked fits_int64 N.to_int64 x
let to_nativeint x = checked fits_nativeint N.to_nativeint x

(* One rounding in the processor's mode: an integer of at most 62 bits is
   converted by the processor; a larger one is cut to 55 bits toward zero,
   the lowest of them set when any bit cut off is, which rounds in every
   mode as the whole integer does, then scaled (exactly, or overflowing
   as the mode says). *)
let to_float x =
  let bits = numbits x in
  if bits <= 62 then Int64.to_float (to_int64 x)
  else
    let cut = bits - 55 in
    let m = N.tdiv_q_2exp x cut in
    let m = if trailing_zeros x < cut then logor (abs m) one else abs m in
    let m = Int64.to_float (to_int64 (if sign x < 0 then neg m else m)) in
    Float.ldexp m cut

let round_to_float x exact =
  let m = to_int64 x in
  Int64.to_float (if exact then m else Int64.logor m 1L)

let to_string = N.to_string

(* [format]: flags, a width, then the base; the rest is ignored. *)
let format fmt x =
  let invalid () = invalid_arg "Z.format: invalid format" in
  let n = String.length fmt in
  let i = ref 0 and plus = ref "" and left = ref false and zeros = ref false and alternate = ref false in
  while !i < n && String.contains "%+- 0#" fmt.[!i] do
    (match fmt.[!i] with
     | '+' -> plus := "+"
     | ' ' -> plus := " "
     | '-' -> left := true
     | '0' -> zeros := true
     | '#' -> alternate := true
     | _ -> ());
    incr i
  done;
  let width = ref 0 in
  while !i < n && fmt.[!i] >= '0' && fmt.[!i] <= '9' do
    width := (10 * !width) + Char.code fmt.[!i] - Char.code '0';
    incr i
  done;
  if !i >= n then invalid ();
  let base, prefix =
    match fmt.[!i] with
    | 'd' | 'i' | 'u' -> (10, "")
    | 'b' -> (2, "0b")
    | 'o' -> (8, "0o")
    | 'x' -> (16, "0x")
    | 'X' -> (-16, "0X")
    | _ -> invalid ()
  in
  let head = (if sign x < 0 then "-" else !plus) ^ if !alternate then prefix else "" in
  let digits = N.to_string_base base (abs x) in
  let pad = Stdlib.max 0 (!width - String.length head - String.length digits) in
  if !left then head ^ digits ^ String.make pad ' '
  else if !zeros then head ^ String.make pad '0' ^ digits
  else String.make pad ' ' ^ head ^ digits

(* Printing *)

let output ch x = output_string ch (to_string x)
let print x = output stdout x
let sprint () x = to_string x
let bprint b x = Buffer.add_string b (to_string x)
let pp_print fmt x = Format.pp_print_string fmt (to_string x)

(* Ordering *)

let leq a b = N.compare a b <= 0
let geq a b = N.compare a b >= 0
let lt a b = N.compare a b < 0
let gt a b = N.compare a b > 0
let min a b = if leq a b then a else b
let max a b = if geq a b then a else b
let is_odd = N.is_odd
let is_even = N.is_even
let hash = N.hash

(* Number theory *)

let gcd = N.gcd
let gcdext = N.gcdext
let lcm = N.lcm
let powm = N.powm

let powm_sec b e m =
  if sign e <= 0 then invalid_arg "Z.powm_sec: exponent must be positive";
  if is_even m then invalid_arg "Z.powm_sec: modulus must be odd";
  N.powm b e m

(* Modulo 0, only 1 and -1 have an inverse, themselves. *)
let invert a m =
  if sign m = 0 then if equal (abs a) one then a else raise Division_by_zero
  else match N.invert a m with Some i -> i | None -> raise Division_by_zero

(* GMP proves primality below this bound; above it, a prime is only
   probable. *)
let certain_prime_bound = shift_left (of_int 31) 46

let probab_prime x r =
  if not (N.probab_prime_p x r) then 0 else if lt (abs x) certain_prime_bound then 2 else 1

let nextprime = N.nextprime
let jacobi = N.jacobi
let legendre = N.legendre
let kronecker = N.kronecker

let remove a f =
  if sign f = 0 then raise Division_by_zero
  else if sign a = 0 || equal (abs f) one then (a, 0)
  else N.remove a f

let argument name n = nonnegative name "non-positive argument" n

let fac n =
  argument "Z.fac" n;
  N.fac_ui n

let fac2 n =
  argument "Z.fac2" n;
  N.fac2 n

(* n (n - m) (n - 2m) ... down to the last positive term; with m = 0, n
   alone. *)
let facM n m =
  argument "Z.facM" n;
  argument "Z.facM" m;
  if m = 0 then of_int (Stdlib.max n 1)
  else if n = 0 then one
  else if m = 1 then N.fac_ui n
  else if m = 2 then N.fac2 n
  else
    let rec product lo hi =
      (* the terms n - k*m for k in lo .. hi *)
      if lo > hi then one
      else if lo = hi then of_int (n - (lo * m))
      else
        let mid = (lo + hi) / 2 in
        mul (product lo mid) (product (mid + 1) hi)
    in
    product 0 ((n - 1) / m)

let primorial n =
  argument "Z.primorial" n;
  N.primorial n

let bin x k =
  argument "Z.bin" k;
  N.bin_ui x k

let fib n =
  argument "Z.fib" n;
  N.fib_ui n

let lucnum n =
  argument "Z.lucnum" n;
  N.lucnum n

(* Powers *)

let pow x n =
  nonnegative "Z.pow" "exponent must be nonnegative" n;
  N.pow_ui x n

let not_negative_root name x = if sign x < 0 then invalid_arg (name ^ ": square root of a negative number")

let sqrt x =
  not_negative_root "Z.sqrt" x;
  N.sqrt x

let sqrt_rem x =
  not_negative_root "Z.sqrt_rem" x;
  N.sqrtrem x

let degree name x n =
  if n <= 0 then invalid_arg (name ^ ": exponent must be positive");
  if n land 1 = 0 && sign x < 0 then invalid_arg (name ^ ": even root of a negative number")

let root x n =
  degree "Z.root" x n;
  N.root x n

let rootrem x n =
  degree "Z.rootrem" x n;
  N.rootrem x n

let perfect_power = N.perfect_power_p
let perfect_square = N.perfect_square_p

let log2 x =
  if sign x <= 0 then invalid_arg "Z.log2";
  numbits x - 1

let log2up x =
  if sign x <= 0 then invalid_arg "Z.log2up";
  numbits (pred x)

(* Representation *)

let size x = if fits_int x then 1 else (numbits x + Sys.word_size - 1) / Sys.word_size

let bit_range name off len =
  if off < 0 then invalid_arg (name ^ ": negative bit offset");
  if len <= 0 then invalid_arg (name ^ ": nonpositive bit length")

let extract x off len =
  bit_range "Z.extract" off len;
  N.extract x off len

let signed_extract x off len =
  bit_range "Z.signed_extract" off len;
  N.signed_extract x off len

let to_bits = N.to_bits
let of_bits = N.of_bits

(* Operators *)

let ( ~- ) = neg
let ( ~+ ) x = x
let ( + ) = add
let ( - ) = sub
let ( * ) = mul
let ( / ) = div
let ( /> ) = cdiv
let ( /< ) = fdiv
let ( /| ) = divexact
let ( mod ) = rem
let ( land ) = logand
let ( lor ) = logor
let ( lxor ) = logxor
let ( ~! ) = lognot
let ( lsl ) = shift_left
let ( asr ) = shift_right
let ( ~$ ) = of_int
let ( ** ) = pow

module Compare = struct
  let ( = ) = equal
  let ( < ) = lt
  let ( > ) = gt
  let ( <= ) = leq
  let ( >= ) = geq
  let ( <> ) a b = not (equal a b)
end

let version = "1.12"
