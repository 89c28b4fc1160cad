(* The fifteen values of realprobe's benchmarks with Numbra.FR, at the
   binary precision of the requested decimal digits plus a few guard bits,
   written in decimal: the MPFR side of bench/realprobe/run.sh.

   Usage: fr_values DIGITS *)

module FR = Numbra.FR

(* FR has no logarithm: ln y = 2 atanh ((y - 1) / (y + 1)). *)
let ln y = FR.mul_ui (FR.atanh (FR.div (FR.sub_ui y 1) (FR.add_ui y 1))) 2

let rec iterate f k x = if k = 0 then x else iterate f (k - 1) (f x)
let nested_ln c = iterate (fun y -> ln (FR.add_ui y 1)) 3 c

let () =
  let digits = int_of_string Sys.argv.(1) in
  FR.default_prec := int_of_float (ceil (float_of_int digits *. Float.log2 10.)) + 32;
  let one = FR.from_int 1 in
  let pi = FR.acos (FR.from_int (-1)) and e = FR.exp one in
  let ten50 = FR.pow_ui (FR.from_int 10) 50 in
  let values =
    [ ("golden ratio", FR.div_ui (FR.add_ui (FR.sqrt (FR.from_int 5)) 1) 2);
      ("e", e);
      ("pi", pi);
      ("sqrt(pi)", FR.sqrt pi);
      ("sin(e)", FR.sin e);
      ("cos(e)", FR.cos e);
      ("sin(sin(sin(1)))", iterate FR.sin 3 one);
      ("cos(cos(cos(1)))", iterate FR.cos 3 one);
      ("exp(exp(exp(1)))", iterate FR.exp 3 one);
      ("ln(pi)", ln pi);
      ("ln(1+ln(1+ln(1+pi)))", nested_ln pi);
      ("ln(1+ln(1+ln(1+e)))", nested_ln e);
      ("sin(1e50)", FR.sin ten50);
      ("cos(1e50)", FR.cos ten50);
      ("arctan(1)", FR.atan one) ]
  in
  List.iter
    (fun (label, x) -> Printf.printf "%s = %s\n" label (FR.to_string_base_digits FR.Round_nearest 10 (digits + 1) x))
    values
