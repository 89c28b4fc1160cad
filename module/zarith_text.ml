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

(* [integer_in name s first last] is the base of the text [s.[first]] to
   [s.[last - 1]] and its digits, with a leading [-] when negative, as GMP
   reads them in that base; a refusal names the first byte that is wrong by
   its position in [s] (see [Exceptions.invalid_digit]). *)
let integer_in name s first last =
  let negative, i = if first < last && (s.[first] = '-' || s.[first] = '+') then (s.[first] = '-', first + 1) else (false, first) in
  let base, i =
    if i + 1 < last && s.[i] = '0' then
      match s.[i + 1] with
      | 'x' | 'X' -> (16, i + 2)
      | 'o' | 'O' -> (8, i + 2)
      | 'b' | 'B' -> (2, i + 2)
      | _ -> (10, i)
    else (10, i)
  in
  if i >= last then Exceptions.no_digits name s;
  if s.[i] = '_' then Exceptions.invalid_digit name s i;
  let digits = Buffer.create (last - i + 1) in
  if negative then Buffer.add_char digits '-';
  for k = i to last - 1 do
    let c = s.[k] in
    if c <> '_' then begin
      if digit_value c >= base then Exceptions.invalid_digit name s k;
      Buffer.add_char digits c
    end
  done;
  (base, Buffer.contents digits)

let integer name s = integer_in name s 0 (String.length s)
