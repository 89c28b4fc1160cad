(* Zarith's integer text, shared by [Z.of_string] and [Q.of_string]: an
   optional sign, an optional [0x], [0o] or [0b] prefix (either case), then
   digits of the base, the first of them before any [_] separator.  Blanks
   and an empty number are refused. *)

let digit_value c =
  match c with
  | '0' .. '9' -> Char.code c - Char.code '0'
  | 'a' .. 'z' -> Char.code c - Char.code 'a' + 10
  | 'A' .. 'Z' -> Char.code c - Char.code 'A' + 10
  | _ -> max_int

(* [head s]: [(base, start, negative)], the base that the prefix of [s]
   gives and where the digits after its sign and prefix begin. *)
let head s =
  let n = String.length s in
  let negative, i = if n > 0 && (s.[0] = '-' || s.[0] = '+') then (s.[0] = '-', 1) else (false, 0) in
  if i + 1 < n && s.[i] = '0' then
    match s.[i + 1] with
    | 'x' | 'X' -> (16, i + 2, negative)
    | 'o' | 'O' -> (8, i + 2, negative)
    | 'b' | 'B' -> (2, i + 2, negative)
    | _ -> (10, i, negative)
  else (10, i, negative)

(* [integer name s] is the base of [s] and its digits, with a leading [-]
   when negative, as GMP reads them in that base; a refusal is reported as
   [Invalid_argument (name ^ ": invalid digit")]. *)
let integer name s =
  let invalid () = invalid_arg (name ^ ": invalid digit") in
  let n = String.length s in
  let base, i, negative = head s in
  if i >= n || s.[i] = '_' then invalid ();
  let digits = Buffer.create (n - i + 1) in
  if negative then Buffer.add_char digits '-';
  for k = i to n - 1 do
    let c = s.[k] in
    if c <> '_' then begin
      if digit_value c >= base then invalid ();
      Buffer.add_char digits c
    end
  done;
  (base, Buffer.contents digits)
