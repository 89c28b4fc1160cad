(* The general expressions of bench/general/run.sh with Numbra.FR (MPFR)
   alone, at the binary precision of DIGITS decimal digits plus 32 guard
   bits, written in decimal: the MPFR side of creal_values.ml.

   Usage: fr_values DIGITS NAME [REPEATS]   (as creal_values) *)

module FR = Numbra.FR
module Q = Numbra.Q

let q = Q.from_si
let rec nest k f x = if k = 0 then x else nest (k - 1) f (f x)
let sum k f = List.fold_left (fun s i -> FR.add s (f i)) (f 1) (List.init (k - 1) (fun i -> i + 2))
let int = FR.from_int
let rational a b = FR.from_q (q a b)

let expressions =
  [ ("nested-sqrt", fun () -> nest 30 (fun x -> FR.sqrt (FR.add_ui x 2)) (int 2));
    ("nested-cbrt", fun () -> nest 30 (fun x -> FR.cbrt (FR.add_ui x 2)) (int 2));
    ( "rational-powers",
      fun () -> FR.add (FR.add (FR.cbrt (int 2)) (FR.pow (int 3) (rational 2 5))) (FR.pow (int 5) (rational (-3) 7)) );
    ("exp-tower", fun () -> nest 4 FR.exp (rational 1 10));
    ("ln-tower", fun () -> nest 4 FR.log (FR.pow_ui (int 10) 100));
    ("inverse-trig", fun () -> FR.atan (FR.add (FR.asin (rational 1 3)) (FR.acos (rational 1 4))));
    ("inverse-hyperbolic", fun () -> FR.asinh (FR.add (FR.atanh (rational 1 3)) (FR.acosh (int 2))));
    ("trig", fun () -> FR.sin (FR.cos (FR.tan (rational 1 2))));
    ("hyperbolic", fun () -> FR.add (FR.add (FR.sinh (int 50)) (FR.cosh (int (-30)))) (FR.tanh (int 2000)));
    ("sum-sqrt", fun () -> sum 100 (fun k -> FR.sqrt (int k)));
    ("sum-cbrt-inv", fun () -> sum 50 (fun k -> FR.inv (FR.cbrt (int k))));
    ( "decimal-sqrt",
      fun () ->
        let s = FR.add (FR.sqrt (int 2)) (FR.sqrt (int 3)) in
        FR.sub (FR.mul s s) (FR.mul_ui (FR.sqrt (int 6)) 2) );
    ("decimal-cbrt", fun () -> FR.add_ui (FR.sub (FR.sub (FR.cbrt (int 54)) (FR.cbrt (int 2))) (FR.cbrt (int 16))) 1) ]

let () =
  let digits = int_of_string Sys.argv.(1) and name = Sys.argv.(2) in
  FR.default_prec := int_of_float (ceil (float_of_int digits *. Float.log2 10.)) + 32;
  let text () = FR.to_string_base_digits FR.Round_nearest 10 (digits + 1) ((List.assoc name expressions) ()) in
  if Array.length Sys.argv = 3 then print_endline (text ())
  else
    let r = int_of_string Sys.argv.(3) and start = Sys.time () in
    for _ = 1 to r do
      ignore (text ())
    done;
    Printf.printf "%.5f\n" ((Sys.time () -. start) /. float_of_int r)
