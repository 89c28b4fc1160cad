(* Rationals: the module [Q].  Starting it registers the rational kind. *)

let () = Exceptions.register ()

external initialize : unit -> unit = "_calx_q_initialize"

let () = initialize ()

type t

external create : unit -> t = "_calx_q_create"
external from_z : Z.t -> t = "_calx_q_from_z"
external from_si : int -> int -> t = "_calx_q_from_si"
external from_float : float -> t = "_calx_q_from_float"
external to_float : t -> float = "_calx_q_to_float"
external add : t -> t -> t = "_calx_q_add"
external sub : t -> t -> t = "_calx_q_sub"
external mul : t -> t -> t = "_calx_q_mul"
external div : t -> t -> t = "_calx_q_div"
external neg : t -> t = "_calx_q_neg"
external inv : t -> t = "_calx_q_inv"
external abs : t -> t = "_calx_q_abs"
external get_num : t -> Z.t = "_calx_q_get_num"
external get_den : t -> Z.t = "_calx_q_get_den"
external cmp : t -> t -> int = "_calx_q_cmp"
external cmp_ui : t -> int -> int -> int = "_calx_q_cmp_ui"
external sgn : t -> int = "_calx_q_sgn" [@@noalloc]

let from_int n = from_si n 1
let zero = create ()
let is_zero q = sgn q = 0
let one = from_int 1
let minus_one = from_int (-1)

let from_zs n d =
  let d = from_z d in
  let n = from_z n in
  div n d

let equal a b = cmp a b = 0
let output ch q = Printf.fprintf ch "%a/%a" Z.output (get_num q) Z.output (get_den q)

(* The denominator is compared with the host integer 1, not with [Z.one],
   which an in-place operation may have changed. *)
let to_string q =
  let num = get_num q and den = get_den q in
  if Z.equal_int den 1 then Z.to_string num else Printf.sprintf "%a/%a" Z.sprintf num Z.sprintf den

let sprintf () q = to_string q
let print fmt q = Format.pp_print_string fmt (to_string q)

module Operators = struct
  let ( </ ) a b = cmp a b < 0
  let ( <=/ ) a b = cmp a b <= 0
  let ( =/ ) a b = cmp a b = 0
  let ( >=/ ) a b = cmp a b >= 0
  let ( >/ ) a b = cmp a b > 0
  let ( <>/ ) a b = cmp a b <> 0
end

(* ---------------------------------------------------------------------- *)
(* Further operations, named as in Zarith. *)

let of_int32 n = from_z (Z.of_int32 n)
let of_int64 n = from_z (Z.of_int64 n)
let of_nativeint n = from_z (Z.of_nativeint n)
let min a b = if cmp a b <= 0 then a else b
let max a b = if cmp a b >= 0 then a else b

(* Truncated toward zero. *)
let to_z q = Z.tdiv_q (get_num q) (get_den q)
let to_int q =
  let z = to_z q in
  if Z.fits_int z then Z.to_int z else raise Z.Overflow
let to_int32 q = Z.to_int32 (to_z q)
let to_int64 q = Z.to_int64 (to_z q)
let to_nativeint q = Z.to_nativeint (to_z q)

let power_of_two name n =
  if n < 0 then invalid_arg name;
  from_z (Z.mul_2exp Z.one n)

let mul_2exp q n = mul q (power_of_two "Numbra.Q.mul_2exp: negative exponent" n)
let div_2exp q n = div q (power_of_two "Numbra.Q.div_2exp: negative exponent" n)

(* The float nearest to n/d, ties to even, in every rounding mode of the
   processor.  With e = floor(log2 |n/d|),
   the float's unit there is 2^(e - 52), or 2^-1074 below the normal
   range; |n/d| in those units, rounded to the nearest integer by exact
   division, has at most 53 bits, so it and its scaling by the unit are
   exact floats. *)
let to_float_nearest q =
  let a = Z.abs (get_num q) and d = get_den q in
  if Z.sgn a = 0 then 0.0
  else
    let na = Z.numbits a and nd = Z.numbits d in
    (* floor(log2 (a/d)) is na - nd or one less *)
    let e =
      let k = na - nd in
      let a', d' = if k >= 0 then (a, Z.mul_2exp d k) else (Z.mul_2exp a (-k), d) in
      if Z.compare a' d' >= 0 then k else k - 1
    in
    let magnitude =
      if e > 1023 then infinity
      else if e < -1076 then 0.0
      else
        let unit = Stdlib.max (e - 52) (-1074) in
        let a', d' = if unit >= 0 then (a, Z.mul_2exp d unit) else (Z.mul_2exp a (-unit), d) in
        let m, r = Z.tdiv_qr a' d' in
        let twice_r = Z.compare (Z.mul_2exp r 1) d' in
        let m = if twice_r > 0 || (twice_r = 0 && Z.is_odd m) then Z.succ m else m in
        (* exact, below 2^1024 *)
        if Z.numbits m + unit > 1024 then infinity else Float.ldexp (Int64.to_float (Z.to_int64 m)) unit
    in
    if sgn q < 0 then -.magnitude else magnitude

(* Zarith's text: an integer or a ratio of two integers, with an optional
   sign and an optional prefix [0x], [0o] or [0b] ("-22/7", "0x10/3",
   "0b101"), or a number with a point or an exponent: decimal ("1.25",
   "-.5", "1e-3", "1.5E+2"), or hexadecimal with a binary exponent after
   [p] ("0x1.8p4").  [_] may come anywhere after the first character of the
   number ("1_000", "._5") and of the exponent ("1e1_0").  [read_number
   ~integer:true] reads only an integer, a part of a ratio. *)
let digit_value c =
  match c with
  | '0' .. '9' -> Char.code c - Char.code '0'
  | 'a' .. 'z' -> Char.code c - Char.code 'a' + 10
  | 'A' .. 'Z' -> Char.code c - Char.code 'A' + 10
  | _ -> max_int

let read_number name ~integer ?(offset = 0) ~whole s =
  (* a refusal names the byte at fault by its position in [whole], where
     [s] begins at [offset] *)
  let invalid k =
    if k >= String.length s then Exceptions.no_digits name whole else Exceptions.invalid_digit name whole (offset + k)
  in
  let n = String.length s in
  let negative, i = if n > 0 && (s.[0] = '-' || s.[0] = '+') then (s.[0] = '-', 1) else (false, 0) in
  let base =
    if i + 1 < n && s.[i] = '0' then match s.[i + 1] with 'x' | 'X' -> 16 | 'o' | 'O' -> 8 | 'b' | 'B' -> 2 | _ -> 10
    else 10
  in
  let i = if base = 10 then i else i + 2 in
  let hex = base = 16 in
  (* octal and binary numbers are integers *)
  let fractional = (not integer) && (hex || base = 10) in
  let digits = Buffer.create n in
  let fraction = ref 0 and seen_point = ref false and k = ref i in
  while !k < n && (digit_value s.[!k] < base || (s.[!k] = '.' && fractional) || (s.[!k] = '_' && !k > i)) do
    (match s.[!k] with
     | '.' -> if !seen_point then invalid !k else seen_point := true
     | '_' -> ()
     | c ->
         Buffer.add_char digits c;
         if !seen_point then incr fraction);
    incr k
  done;
  if Buffer.length digits = 0 then invalid !k;
  let exponent_text =
    if !k = n then None
    else
      match s.[!k] with
      | ('p' | 'P') when hex && fractional -> Some (String.sub s (!k + 1) (n - !k - 1))
      | ('e' | 'E') when fractional && not hex -> Some (String.sub s (!k + 1) (n - !k - 1))
      | _ -> invalid !k
  in
  let exponent =
    match exponent_text with
    | None -> Some 0
    | Some text ->
        let sign_len = if text <> "" && (text.[0] = '-' || text.[0] = '+') then 1 else 0 in
        (* the exponent's text begins at !k + 1 *)
        if String.length text = sign_len then invalid n;
        let exponent_digit j c = (c >= '0' && c <= '9') || (c = '_' && j > sign_len) in
        String.iteri (fun j c -> if j >= sign_len && not (exponent_digit j c) then invalid (!k + 1 + j)) text;
        int_of_string_opt text (* None: beyond any storable power *)
  in
  let mantissa = Z.from_string_base base (Buffer.contents digits) in
  if Z.sgn mantissa = 0 then zero
  else
    let exponent = match exponent with Some e -> e | None -> raise Out_of_memory in
    (* value = mantissa * base^-fraction * (2 or 10)^exponent *)
    let radix, scale = if hex then (2, exponent - (4 * !fraction)) else (10, exponent - !fraction) in
    let power k = Z.pow_ui (Z.from_int radix) k in
    let m = if negative then Z.neg mantissa else mantissa in
    if scale >= 0 then from_z (Z.mul m (power scale)) else from_zs m (power (-scale))

let of_string s =
  let read = read_number "Numbra.Q.of_string" ~whole:s in
  match String.index_opt s '/' with
  | Some k ->
      div (read ~integer:true (String.sub s 0 k)) (read ~integer:true ~offset:(k + 1) (String.sub s (k + 1) (String.length s - k - 1)))
  | None -> read ~integer:false s

(* For [Format] and [[@@deriving show]]. *)
let pp = print
