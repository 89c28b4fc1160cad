(* The general expressions of bench/general/run.sh with Creal, each written
   with DIGITS decimal digits by to_string; the same expressions are in
   fr_values.ml (MPFR alone) and values.gp (PARI/GP).

   Usage: creal_values DIGITS NAME           (prints the value)
          creal_values DIGITS NAME REPEATS   (the processor time of one
                                             evaluation and its text, the
                                             mean of REPEATS, each built anew)
          creal_values -list                 (the names, one a line) *)

open Creal
module Q = Numbra.Q

let q = Q.from_si
let rec nest k f x = if k = 0 then x else nest (k - 1) f (f x)
let sum k f = List.fold_left (fun s i -> s +! f i) (f 1) (List.init (k - 1) (fun i -> i + 2))

let expressions =
  [ ("nested-sqrt", fun () -> nest 30 (fun x -> sqrt (two +! x)) two);
    ("nested-cbrt", fun () -> nest 30 (fun x -> cbrt (two +! x)) two);
    ( "rational-powers",
      fun () -> pow two (of_q (q 1 3)) +! pow (of_int 3) (of_q (q 2 5)) +! pow (of_int 5) (of_q (q (-3) 7)) );
    ("exp-tower", fun () -> nest 4 exp (of_q (q 1 10)));
    ("ln-tower", fun () -> nest 4 ln (pow_int (of_int 10) 100));
    ("inverse-trig", fun () -> arctan (arcsin (of_q (q 1 3)) +! arccos (of_q (q 1 4))));
    ("inverse-hyperbolic", fun () -> arcsinh (arctanh (of_q (q 1 3)) +! arccosh two));
    ("trig", fun () -> sin (cos (tan (of_q (q 1 2)))));
    ("hyperbolic", fun () -> sinh (of_int 50) +! cosh (of_int (-30)) +! tanh (of_int 2000));
    ("sum-sqrt", fun () -> sum 100 (fun k -> sqrt (of_int k)));
    ("sum-cbrt-inv", fun () -> sum 50 (fun k -> pow (of_int k) (of_q (q (-1) 3))));
    ("decimal-sqrt", fun () -> sub (pow_int (sqrt two +! sqrt (of_int 3)) 2) (two *! sqrt (of_int 6)));
    ("decimal-cbrt", fun () -> cbrt (of_int 54) -! cbrt two -! cbrt (of_int 16) +! one) ]

let text name digits = to_string ((List.assoc name expressions) ()) digits

let () =
  match Sys.argv with
  | [| _; "-list" |] -> List.iter (fun (name, _) -> print_endline name) expressions
  | [| _; digits; name |] -> print_endline (text name (int_of_string digits))
  | [| _; digits; name; repeats |] ->
      let r = int_of_string repeats and start = Sys.time () in
      for _ = 1 to r do
        ignore (text name (int_of_string digits))
      done;
      Printf.printf "%.5f\n" ((Sys.time () -. start) /. float_of_int r)
  | _ ->
      prerr_endline "usage: creal_values DIGITS NAME [REPEATS] | -list";
      exit 2
