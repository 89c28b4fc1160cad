(* Decimal text of exact reals: reading positional text in any base the
   integer reader accepts, and writing the true truncated decimal digits,
   plain or in blocks of five.  Over any reals that answer approximations
   (the functor's argument is Creal itself). *)

module Z = Numbra.Z
module Q = Numbra.Q

module type REALS = sig
  type t

  val approx : t -> int -> Z.t
  val of_q : Q.t -> t
  val of_z : Z.t -> t

  (* The largest precision an approximation can have. *)
  val max_precision : int
end

module Make (R : REALS) : sig
  (* The real written in a base: see Creal. *)
  val of_string : string -> int -> R.t

  (* Its decimal digits, truncated: see Creal. *)
  val to_string : R.t -> int -> string
  val to_grouped_string : R.t -> int -> string
end = struct
  open R

  (* Own constants: Numbra's shared ones can be changed in place. *)
  let z_zero = Z.from_int 0

  (* The blanks that the integer reader skips, wherever they stand. *)
  let is_blank c = c = ' ' || c = '\t' || c = '\n' || c = '\011' || c = '\012' || c = '\r'

  let of_string s b =
    try
      match String.index_opt s '.' with
      | Some i ->
          (* The fraction's digits: its characters other than blanks, which
             the integer reader skips too (so "1.5 " is 15/10, not 15/100). *)
          let f = ref 0 in
          String.iteri (fun j c -> if j > i && not (is_blank c) then incr f) s;
          let f = !f in
          let d = Z.ui_pow_ui b f in
          let n = Z.from_string_base b (String.sub s 0 i ^ String.sub s (i + 1) (String.length s - i - 1)) in
          (* Base 0 with a fraction part gives the denominator 0^f = 0. *)
          if Z.sgn d = 0 then invalid_arg "Creal.of_string";
          of_q (Q.from_zs n d)
      | None -> of_z (Z.from_string_base b s)
    with Invalid_argument _ -> invalid_arg "Creal.of_string"

  (* floor(|x| 10^d), from approximations of x: at precision k, with
     a = approx x k, |x| 10^d lies strictly between (|a| - 1) 10^d / 4^k and
     (|a| + 1) 10^d / 4^k (and is not negative), and the floor is decided when
     that interval holds no integer.  The first precision carries two guard
     digits; while undecided, 8, 16, 32, ... more base-4 digits are asked, up to
     k0 + 64 more.  An interval still undecided there holds one integer, which
     |x| 10^d is within 2 10^d / 4^(2 k0 + 64) of: |x| is then a d-digit decimal,
     or lies below one by less than 10^-(2d+42), and that decimal is the answer.
     Answers also the sign of the last approximation. *)
  let truncated_digits x d =
    let k0 = int_of_float (ceil (float_of_int (d + 2) *. Stdlib.log 10.0 /. Stdlib.log 4.0)) in
    let p10 = Z.ui_pow_ui 10 d in
    let rec attempt guard =
      let k = k0 + guard in
      let signed = approx x k in
      let a = Z.abs signed in
      (* 4^k is a shift: a product or a division by it would cost as much
         as the approximation's own multiplications *)
      let low = Z.fdiv_q_2exp (Z.mul p10 (Z.max z_zero (Z.sub_ui a 1))) (2 * k) in
      let decided = Z.compare (Z.mul (Z.add_ui a 1) p10) (Z.mul_2exp (Z.add_ui low 1) (2 * k)) <= 0 in
      if decided then (low, signed)
      else if guard >= k0 + 64 then (Z.add_ui low 1, signed)
      else attempt (if guard = 0 then 8 else min (2 * guard) (k0 + 64))
    in
    let digits, a = attempt 0 in
    (Z.sgn a, digits)

  (* The sign of x's approximation, the integer part of |x| and d digits of its
     fraction, truncated. *)
  let decimal_parts x d =
    if d < 0 then invalid_arg "Creal.to_string";
    (* More digits than a precision can have. *)
    if d > max_precision / 2 then raise Out_of_memory;
    let sign, digits = truncated_digits x d in
    let p10 = Z.ui_pow_ui 10 d in
    let ipart = Z.fdiv_q digits p10 in
    let fraction = Z.to_string_base 10 (Z.sub digits (Z.mul p10 ipart)) in
    let fraction = if d = 0 then "" else String.make (d - String.length fraction) '0' ^ fraction in
    (sign, Z.to_string_base 10 ipart, fraction)

  let to_string x d =
    let sign, ipart, fraction = decimal_parts x d in
    (if sign < 0 then "-" else "") ^ ipart ^ "." ^ fraction

  (* Blocks of five digits, thirteen blocks to a line. *)
  let to_grouped_string x d =
    let sign, ipart, fraction = decimal_parts x d in
    let b = Buffer.create (String.length fraction * 6 / 5 + 32) in
    if sign < 0 then Buffer.add_char b '-';
    Buffer.add_string b ipart;
    Buffer.add_char b '.';
    if String.length ipart + String.length fraction > 75 then Buffer.add_char b '\n';
    let len = String.length fraction in
    let rec chunks i =
      if i < len then begin
        Buffer.add_string b (String.sub fraction i (min 5 (len - i)));
        if i + 5 < len then Buffer.add_char b (if (i + 5) mod 65 = 0 then '\n' else ' ');
        chunks (i + 5)
      end
    in
    chunks 0;
    Buffer.contents b
end
