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

(* Second names of some primitives. *)
external to_float_trunc : t -> float = "_calx_q_to_float"
external compare : t -> t -> int = "_calx_q_cmp"
external ( +/ ) : t -> t -> t = "_calx_q_add"
external ( -/ ) : t -> t -> t = "_calx_q_sub"
external ( */ ) : t -> t -> t = "_calx_q_mul"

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
(* The names of Zarith's rational module, with its meanings, where a
   rational has a non-zero denominator. *)

let make n d = from_zs n d
let of_ints n d = make (Z.from_int n) (Z.from_int d)
let of_int = from_int
let of_z = from_z
let of_bigint = from_z
let of_int32 n = from_z (Z.of_int32 n)
let of_int64 n = from_z (Z.of_int64 n)
let of_nativeint n = from_z (Z.of_nativeint n)
let num = get_num
let den = get_den
let sign = sgn
let min a b = if cmp a b <= 0 then a else b
let max a b = if cmp a b >= 0 then a else b
let leq a b = cmp a b <= 0
let geq a b = cmp a b >= 0
let lt a b = cmp a b < 0
let gt a b = cmp a b > 0

(* Truncated toward zero. *)
let to_z q = Z.tdiv_q (get_num q) (get_den q)
let to_bigint = to_z
let to_int q = Z.to_int_checked (to_z q)
let to_int32 q = Z.to_int32 (to_z q)
let to_int64 q = Z.to_int64 (to_z q)
let to_nativeint q = Z.to_nativeint (to_z q)

let power_of_two name n =
  if n < 0 then invalid_arg name;
  from_z (Z.mul_2exp Z.one n)

let mul_2exp q n = mul q (power_of_two "Numbra.Q.mul_2exp: negative exponent" n)
let div_2exp q n = div q (power_of_two "Numbra.Q.div_2exp: negative exponent" n)
let pp_print fmt q = Format.pp_print_string fmt (to_string q)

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

(* Zarith's text: an integer or a ratio of two integers in [Z.of_string]'s
   syntax ("-22/7", "0x10/3"), or a number with a point or an exponent:
   decimal ("1.25", "-.5", "1e-3", "1.5E+2"), or hexadecimal with a
   binary exponent after [p] ("0x1.8p4").  [_] may come anywhere after the
   first character of the number ("1_000", "._5") and of the exponent
   ("1e1_0"). *)
let read_number name s =
  let invalid k = if k >= String.length s then Exceptions.no_digits name s else Exceptions.invalid_digit name s k in
  let n = String.length s in
  let negative, i = if n > 0 && (s.[0] = '-' || s.[0] = '+') then (s.[0] = '-', 1) else (false, 0) in
  let hex = i + 1 < n && s.[i] = '0' && (s.[i + 1] = 'x' || s.[i + 1] = 'X') in
  let i = if hex then i + 2 else i in
  let is_digit c =
    match c with '0' .. '9' -> true | 'a' .. 'f' | 'A' .. 'F' -> hex | _ -> false
  in
  let digits = Buffer.create n in
  let fraction = ref 0 and seen_point = ref false and k = ref i in
  while !k < n && (is_digit s.[!k] || s.[!k] = '.' || (s.[!k] = '_' && !k > i)) do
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
      | 'p' | 'P' when hex -> Some (String.sub s (!k + 1) (n - !k - 1))
      | 'e' | 'E' when not hex -> Some (String.sub s (!k + 1) (n - !k - 1))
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
  let mantissa = Z.from_string_base (if hex then 16 else 10) (Buffer.contents digits) in
  if Z.sgn mantissa = 0 then zero
  else
    let exponent = match exponent with Some e -> e | None -> raise Out_of_memory in
    (* value = mantissa * base^-fraction * (2 or 10)^exponent *)
    let radix, scale = if hex then (2, exponent - (4 * !fraction)) else (10, exponent - !fraction) in
    let power k = Z.pow (Z.from_int radix) k in
    let m = if negative then Z.neg mantissa else mantissa in
    if scale >= 0 then from_z (Z.mul m (power scale)) else make m (power (-scale))

(* An integer in Zarith's text ([Zarith_text.integer]). *)
let read_integer name s first last =
  let base, digits = Zarith_text.integer_in name s first last in
  Z.from_string_base base digits

let of_string s =
  let name = "Numbra.Q.of_string" in
  match String.index_opt s '/' with
  | Some k ->
      make (read_integer name s 0 k) (read_integer name s (k + 1) (String.length s))
  | None ->
      (* octal and binary numbers are integers *)
      let body = if s <> "" && (s.[0] = '-' || s.[0] = '+') then String.sub s 1 (String.length s - 1) else s in
      if String.length body > 1 && body.[0] = '0' && String.contains "oObB" body.[1] then
        from_z (read_integer name s 0 (String.length s))
      else read_number name s

(* Zarith's operators; [Q] itself holds them all but [( // )], which
   keeps its meaning there (the division of two rationals). *)
module Infix = struct
  let ( ~- ) = neg
  let ( ~+ ) x = x
  let ( + ) = add
  let ( - ) = sub
  let ( * ) = mul
  let ( / ) = div
  let ( lsl ) = mul_2exp
  let ( asr ) = div_2exp
  let ( ~$ ) = from_int
  let ( // ) = of_ints
  let ( ~$$ ) = from_z
  let ( /// ) = make
  let ( = ) = equal
  let ( < ) = lt
  let ( > ) = gt
  let ( <= ) = leq
  let ( >= ) = geq
  let ( <> ) a b = not (equal a b)
end

(* Zarith's operators in [Q] itself, but [( // )], bound last so that it
   keeps its meaning: the division of two rationals. *)
include Infix

external ( // ) : t -> t -> t = "_calx_q_div"

(* For [Format] and [[@@deriving show]]. *)
let pp = print
