(* A calculator of exact reals: it reads expressions such as sqrt(2)*pi and
   prints each to the requested number of decimal digits, rounded to
   nearest from five more digits than asked for (the exact reals' own text
   truncates: 2/3 prints 0.667 here, 0.666 there).  A value within
   10^-(digits + 5) of a halfway point may round either way.

   Usage: calc [-digits N] [EXPRESSION ...]
   With no expression on the command line, it reads one per line from the
   standard input.

   Expressions: numbers (12, 0.5, .25), the constants pi and e, + - * / and
   ^ (right associative; an integer exponent is exact for every base, any
   other needs a positive base), parentheses, and the functions sqrt, ln,
   exp, log (base 10, or log(b, x)), sin, cos, tan, arcsin, arccos, arctan
   (also asin, acos, atan), sinh, cosh, tanh, arcsinh, arccosh, arctanh and
   abs. *)

(** {1 Parsing} *)

type expr =
  | Number of string  (** decimal text, as written *)
  | Constant of string
  | Negate of expr
  | Binary of char * expr * expr  (** one of + - * / ^ *)
  | Call of string * expr list

exception Syntax_error of int * string
(** Position (from 0) in the text, and what was expected there. *)

type token = Num of string | Ident of string | Sym of char | End

let is_digit c = c >= '0' && c <= '9'
let is_letter c = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c = '_'

(* The tokens of [text], each with its position. *)
let tokenize text =
  let n = String.length text in
  let rec span pred i = if i < n && pred text.[i] then span pred (i + 1) else i in
  let rec go i acc =
    if i >= n then List.rev ((End, n) :: acc)
    else
      let c = text.[i] in
      if c = ' ' || c = '\t' || c = '\r' || c = '\n' then go (i + 1) acc
      else if is_digit c || c = '.' then begin
        let j = span is_digit i in
        let j = if j < n && text.[j] = '.' then span is_digit (j + 1) else j in
        let literal = String.sub text i (j - i) in
        if literal = "." then raise (Syntax_error (i, "a digit around the point"));
        go j ((Num literal, i) :: acc)
      end
      else if is_letter c then
        let j = span (fun c -> is_letter c || is_digit c) i in
        go j ((Ident (String.sub text i (j - i)), i) :: acc)
      else if String.contains "+-*/^()," c then go (i + 1) ((Sym c, i) :: acc)
      else raise (Syntax_error (i, Printf.sprintf "no character %C here" c))
  in
  go 0 []

(* A recursive-descent parser over the token list:
     expr   = term { ("+" | "-") term }
     term   = factor { ("*" | "/") factor }
     factor = ("-" | "+") factor | power
     power  = atom [ "^" factor ]
     atom   = number | name | name "(" expr { "," expr } ")" | "(" expr ")" *)
let parse text =
  let tokens = ref (tokenize text) in
  let peek () = List.hd !tokens in
  let advance () = tokens := List.tl !tokens in
  let expect sym =
    match peek () with
    | Sym c, _ when c = sym -> advance ()
    | _, pos -> raise (Syntax_error (pos, Printf.sprintf "%C" sym))
  in
  let rec expr () = binary_loop term [ '+'; '-' ] (term ())
  and term () = binary_loop factor [ '*'; '/' ] (factor ())
  and binary_loop operand ops left =
    match peek () with
    | Sym c, _ when List.mem c ops ->
        advance ();
        binary_loop operand ops (Binary (c, left, operand ()))
    | _ -> left
  and factor () =
    match peek () with
    | Sym '-', _ -> advance (); Negate (factor ())
    | Sym '+', _ -> advance (); factor ()
    | _ -> power ()
  and power () =
    let base = atom () in
    match peek () with
    | Sym '^', _ -> advance (); Binary ('^', base, factor ())
    | _ -> base
  and atom () =
    match peek () with
    | Num s, _ -> advance (); Number s
    | Sym '(', _ ->
        advance ();
        let e = expr () in
        expect ')';
        e
    | Ident name, _ -> (
        advance ();
        match peek () with
        | Sym '(', _ ->
            advance ();
            let rec arguments acc =
              let acc = expr () :: acc in
              match peek () with
              | Sym ',', _ -> advance (); arguments acc
              | _ -> expect ')'; List.rev acc
            in
            Call (name, arguments [])
        | _ -> Constant name)
    | _, pos -> raise (Syntax_error (pos, "a number, a name or '('"))
  in
  let e = expr () in
  match peek () with
  | End, _ -> e
  | _, pos -> raise (Syntax_error (pos, "an operator or the end"))

(** {1 Evaluation} *)

exception Eval_error of string

(* No precision can tell a real equal to zero from a tiny one, and dividing
   by zero (or taking its logarithm) never ends.  So before such a step we
   approximate the operand once at precision [guard]: an approximation of
   at most 1 in magnitude means |x| < 2 * 4^-guard, which we refuse with
   [message]. *)
let check_away_from_zero guard message x =
  let a = Creal.approx x guard in
  if Numbra.Z.compare_si (Numbra.Z.abs a) 1 <= 0 then raise (Eval_error message)

let one_argument name f guard = function
  | [ x ] -> f guard x
  | _ -> raise (Eval_error (name ^ " takes one argument"))

let functions : (string * (int -> Creal.t list -> Creal.t)) list =
  let plain name f = (name, fun guard args -> one_argument name (fun _ x -> f x) guard args) in
  let ln guard x = check_away_from_zero guard "logarithm of zero (or of a number too small to tell from it)" x; Creal.ln x in
  let log10 guard x = Creal.div (ln guard x) (Creal.ln (Creal.of_int 10)) in
  let log guard = function
    | [ x ] -> log10 guard x
    | [ b; x ] ->
        check_away_from_zero guard "logarithm to the base 1 (or to one too close to 1 to tell)" (Creal.sub b Creal.one);
        Creal.div (ln guard x) (ln guard b)
    | _ -> raise (Eval_error "log takes one or two arguments")
  in
  let tan guard x =
    let c = Creal.cos x in
    check_away_from_zero guard "tangent at a pole (or too close to one to tell)" c;
    Creal.div (Creal.sin x) c
  in
  let arctanh guard x =
    check_away_from_zero guard "arctanh of 1 (or of a number too close to it to tell)" (Creal.sub Creal.one x);
    check_away_from_zero guard "arctanh of -1 (or of a number too close to it to tell)" (Creal.add Creal.one x);
    Creal.arctanh x
  in
  [ plain "sqrt" Creal.sqrt; plain "exp" Creal.exp; plain "abs" Creal.abs;
    plain "sin" Creal.sin; plain "cos" Creal.cos;
    plain "arcsin" Creal.arcsin; plain "asin" Creal.arcsin;
    plain "arccos" Creal.arccos; plain "acos" Creal.arccos;
    plain "arctan" Creal.arctan; plain "atan" Creal.arctan;
    plain "sinh" Creal.sinh; plain "cosh" Creal.cosh; plain "tanh" Creal.tanh;
    plain "arcsinh" Creal.arcsinh; plain "arccosh" Creal.arccosh;
    ("ln", one_argument "ln" ln); ("log", log);
    ("tan", one_argument "tan" tan); ("arctanh", one_argument "arctanh" arctanh) ]

(* An integer exponent written as such, as in 2^10 or x^-3. *)
let rec integer_literal = function
  | Number s when not (String.contains s '.') -> int_of_string_opt s
  | Negate e -> Option.map ( ~- ) (integer_literal e)
  | _ -> None

(* The real of an expression; [guard] is the precision (in base-4 digits)
   below which an operand counts as zero for the checks above. *)
let rec eval guard = function
  | Number s -> Creal.of_string s 10
  | Constant "pi" -> Creal.pi
  | Constant "e" -> Creal.e
  | Constant name -> raise (Eval_error ("unknown constant " ^ name))
  | Negate x -> Creal.neg (eval guard x)
  | Binary ('+', x, y) -> Creal.add (eval guard x) (eval guard y)
  | Binary ('-', x, y) -> Creal.sub (eval guard x) (eval guard y)
  | Binary ('*', x, y) -> Creal.mul (eval guard x) (eval guard y)
  | Binary ('/', x, y) ->
      let divisor = eval guard y in
      check_away_from_zero guard "division by zero (or by a number too small to tell from it)" divisor;
      Creal.div (eval guard x) divisor
  | Binary ('^', x, y) -> (
      let base = eval guard x in
      match integer_literal y with
      | Some k ->
          if k < 0 then check_away_from_zero guard "negative power of zero (or of a number too small to tell from it)" base;
          Creal.pow_int base k
      | None ->
          if Numbra.Z.compare_si (Creal.approx base guard) 1 <= 0 then
            raise (Eval_error "a power with a non-integer exponent needs a positive base");
          Creal.pow base (eval guard y))
  | Binary (op, _, _) -> raise (Eval_error (Printf.sprintf "unknown operator %C" op))
  | Call (name, args) -> (
      match List.assoc_opt name functions with
      | Some f -> f guard (List.map (eval guard) args)
      | None -> raise (Eval_error ("unknown function " ^ name)))

(** {1 Command line} *)

(* What an [Invalid_argument] from an operation of Creal means here. *)
let domain_error operation =
  let meanings =
    [ ("Creal.sqrt", "square root of a negative number");
      ("Creal.ln", "logarithm of a number that is not positive");
      ("Creal.of_string", "unreadable number") ]
  in
  match List.assoc_opt operation meanings with
  | Some meaning -> meaning
  | None -> operation ^ ": argument out of range"

(* Decimal digit text plus one, as "0999" -> "1000", "99" -> "100". *)
let increment digits =
  let b = Bytes.of_string digits in
  let rec carry i =
    if i < 0 then "1" ^ Bytes.to_string b
    else if Bytes.get b i = '9' then (Bytes.set b i '0'; carry (i - 1))
    else (Bytes.set b i (Char.chr (Char.code (Bytes.get b i) + 1)); Bytes.to_string b)
  in
  carry (String.length digits - 1)

(* [text], a decimal text "[-]I.F" with more than [digits] decimals, rounded
   half away from zero to [digits] decimals, in the same form ("I." when
   [digits] is 0); a result of zero carries no sign. *)
let round_text text digits =
  let negative = text.[0] = '-' in
  let body = if negative then String.sub text 1 (String.length text - 1) else text in
  let point = String.index body '.' in
  let whole = String.sub body 0 point ^ String.sub body (point + 1) digits in
  let whole = if body.[point + 1 + digits] >= '5' then increment whole else whole in
  let split = String.length whole - digits in
  let rounded = String.sub whole 0 split ^ "." ^ String.sub whole split digits in
  let is_zero = String.for_all (fun c -> c = '0' || c = '.') rounded in
  if negative && not is_zero then "-" ^ rounded else rounded

(* The text of [line] to [digits] decimals, or an error message. *)
let evaluate digits line =
  (* The base-4 digits of the requested decimals (log 10 / log 4 = 1.66...),
     and a hundred more: a divisor below about 10^-(digits + 60) counts as
     zero. *)
  let guard = int_of_float (float_of_int digits *. 1.67) + 100 in
  match Creal.to_string (eval guard (parse line)) (digits + 5) with
  | text -> Ok (round_text text digits)
  | exception Syntax_error (pos, expected) ->
      Error (Printf.sprintf "at character %d: expected %s" (pos + 1) expected)
  | exception Eval_error message -> Error message
  | exception Invalid_argument operation -> Error (domain_error operation)
  | exception Division_by_zero -> Error "division by zero"

let usage () =
  prerr_endline "usage: calc [-digits N] [EXPRESSION ...]   (N >= 0, 50 by default)";
  exit 2

(* The digit count and the expressions; an argument that is not an option
   is an expression, even one that starts with a minus sign. *)
let read_command_line () =
  let rec go digits expressions = function
    | "-digits" :: n :: rest -> (
        match int_of_string_opt n with
        | Some d when d >= 0 -> go d expressions rest
        | _ -> usage ())
    | ("-digits" | "-help" | "--help") :: _ -> usage ()
    | e :: rest -> go digits (e :: expressions) rest
    | [] -> (digits, List.rev expressions)
  in
  go 50 [] (List.tl (Array.to_list Sys.argv))

let () =
  let digits, expressions = read_command_line () in
  let failed = ref false in
  (* Each expression is a run of its own for the progress line: waiting for
     the next one does not count. *)
  let run line =
    Progress.start "calc";
    Progress.step (String.trim line);
    let result = evaluate digits line in
    Progress.finish ();
    match result with
    | Ok text -> print_endline text; flush stdout
    | Error message ->
        Printf.eprintf "calc: %s: %s\n%!" (String.trim line) message;
        failed := true
  in
  (match expressions with
  | [] -> (
      try
        while true do
          let line = input_line stdin in
          if String.trim line <> "" then run line
        done
      with End_of_file -> ())
  | lines -> List.iter run lines);
  if !failed then exit 1
