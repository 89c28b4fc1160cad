(* Creal's decimal text against MPFR (Numbra.FR) at a working precision far
   above the digits asked, for random rationals and compositions of the
   elementary functions.  The text truncates, so it may end one unit below
   or above MPFR's truncation when the value lies close to a boundary. *)

module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR

(* An expression, built both ways. *)
type expression = { name : string; real : Creal.t -> Creal.t; float : FR.t -> FR.t }

let positive_real x = Creal.add (Creal.abs x) (Creal.of_q (Q.from_si 1 10))
let positive_float x = FR.add (FR.abs x) (FR.div (FR.from_int 1) (FR.from_int 10))


(* The argument of these lies in (-1, 1). *)
let unit_real x = Creal.div x (Creal.add (Creal.abs x) Creal.one)
let unit_float x = FR.div x (FR.add (FR.abs x) (FR.from_int 1))

let expressions =
  [ { name = "x"; real = Fun.id; float = Fun.id };
    { name = "sqrt |x|+"; real = (fun x -> Creal.sqrt (positive_real x)); float = (fun x -> FR.sqrt (positive_float x)) };
    { name = "ln |x|+"; real = (fun x -> Creal.ln (positive_real x)); float = (fun x -> FR.log (positive_float x)) };
    { name = "exp"; real = Creal.exp; float = FR.exp };
    { name = "sin"; real = Creal.sin; float = FR.sin };
    { name = "cos"; real = Creal.cos; float = FR.cos };
    { name = "arctan"; real = Creal.arctan; float = FR.atan };
    { name = "tan"; real = Creal.tan; float = FR.tan };
    { name = "arcsin"; real = (fun x -> Creal.arcsin (unit_real x)); float = (fun x -> FR.asin (unit_float x)) };
    { name = "arccos"; real = (fun x -> Creal.arccos (unit_real x)); float = (fun x -> FR.acos (unit_float x)) };
    { name = "sinh"; real = Creal.sinh; float = FR.sinh };
    { name = "tanh"; real = Creal.tanh; float = FR.tanh };
    { name = "arcsinh"; real = Creal.arcsinh; float = FR.asinh };
    { name = "arctanh"; real = (fun x -> Creal.arctanh (unit_real x)); float = (fun x -> FR.atanh (unit_float x)) };
    { name = "sin exp"; real = (fun x -> Creal.sin (Creal.exp x)); float = (fun x -> FR.sin (FR.exp x)) };
    { name = "exp sin"; real = (fun x -> Creal.exp (Creal.sin x)); float = (fun x -> FR.exp (FR.sin x)) };
    { name = "ln (1 + sqrt |x|+)";
      real = (fun x -> Creal.ln (Creal.add Creal.one (Creal.sqrt (positive_real x))));
      float = (fun x -> FR.log (FR.add_ui (FR.sqrt (positive_float x)) 1)) };
    { name = "arctan ln |x|+";
      real = (fun x -> Creal.arctan (Creal.ln (positive_real x)));
      float = (fun x -> FR.atan (FR.log (positive_float x))) };
    { name = "cos arctan"; real = (fun x -> Creal.cos (Creal.arctan x)); float = (fun x -> FR.cos (FR.atan x)) };
    { name = "sqrt exp"; real = (fun x -> Creal.sqrt (Creal.exp x)); float = (fun x -> FR.sqrt (FR.exp x)) };
    { name = "sin cos"; real = (fun x -> Creal.sin (Creal.cos x)); float = (fun x -> FR.sin (FR.cos x)) };
    { name = "cbrt"; real = Creal.cbrt; float = FR.cbrt };
    { name = "root 4 |x|+"; real = (fun x -> Creal.root (positive_real x) 4); float = (fun x -> FR.sqrt (FR.sqrt (positive_float x))) };
    { name = "|x|+^(-3/5)";
      real = (fun x -> Creal.pow (positive_real x) (Creal.of_q (Q.from_si (-3) 5)));
      float = (fun x -> FR.pow (positive_float x) (FR.from_q (Q.from_si (-3) 5))) };
    { name = "cosh"; real = Creal.cosh; float = FR.cosh };
    { name = "x^pi"; real = (fun x -> Creal.pow (positive_real x) Creal.pi); float = (fun x -> FR.pow (positive_float x) (FR.acos (FR.from_int (-1)))) } ]

(* The digits of a decimal text, without sign or point, as an integer. *)
let digits_of_text text =
  let unsigned = if text.[0] = '-' then String.sub text 1 (String.length text - 1) else text in
  Z.from_string (String.concat "" (String.split_on_char '.' unsigned))

(* floor(|y| 10^d) *)
let digits_of_float y d = FR.to_z_f (FR.mul (FR.abs y) (FR.from_z (Z.ui_pow_ui 10 d)))

let agree expression (num, den) d =
  let r = Q.from_si num den in
  let text = Creal.to_string (expression.real (Creal.of_q r)) d in
  let y, theirs =
    Common.with_setting FR.default_prec ((4 * d) + 256) (fun () ->
        let y = expression.float (FR.from_q r) in
        (y, digits_of_float y d))
  in
  let ours = digits_of_text text in
  let close = Z.compare_si (Z.abs (Z.sub ours theirs)) 1 <= 0 in
  (* The sign comes from an approximation: it says something only when the
     digits do. *)
  let signed = Z.compare_si theirs 1 <= 0 || (text.[0] = '-') = (FR.sgn y < 0) in
  if not (close && signed) then
    QCheck.Test.fail_reportf "%s of %d/%d with %d digits: %s, MPFR %s%s" expression.name num den d text
      (if FR.sgn y < 0 then "-" else "")
      (Z.to_string theirs);
  true

(* x = num/den with |x| <= 20, so that MPFR's guard bits cover the digits
   that exp and sinh add before the point. *)
let fraction =
  QCheck.Gen.(
    oneofl [ 1; 3; 7; 10; 9_999; 10_000; 65_536 ] >>= fun den ->
    int_range (-20 * den) (20 * den) >|= fun num -> (num, den))

let case = QCheck.make QCheck.Gen.(triple (int_range 0 (List.length expressions - 1)) fraction (int_range 0 70))

let test_against_mpfr =
  QCheck.Test.make ~count:600 ~name:"decimal text against MPFR" case
    (fun (i, fraction, d) -> agree (List.nth expressions i) fraction d)

(* Every expression at least once, on a fixed argument. *)
let test_each_expression =
  QCheck.Test.make ~count:1 ~name:"each expression at 7/3 and -7/3" QCheck.unit (fun () ->
      List.for_all (fun expression -> agree expression (7, 3) 60 && agree expression (-7, 3) 45) expressions)

let suite =
  OUnit2.( >::: ) "differential"
    [ QCheck_ounit.to_ounit2_test test_each_expression; QCheck_ounit.to_ounit2_test test_against_mpfr ]
