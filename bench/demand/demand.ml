(* One case of the demand benchmark, timed in this process: the seconds that
   printing it took.

   demand nested-sqrt DEPTH DIGITS   sqrt (2 + sqrt (2 + ... sqrt 1)), DEPTH
                                     square roots, printed with DIGITS digits
   demand exact-sqrt DEPTH DIGITS    the same over 2, every level exactly 2
   demand decimal NAME DIGITS        a real equal to a decimal, built through
                                     irrational steps (see [decimals])
   demand approx NAME DIGITS         one approximation of that real, at the
                                     precision that printing it asks first *)

open Creal

let rec nested_sqrt bottom depth = if depth = 0 then bottom else sqrt (add two (nested_sqrt bottom (depth - 1)))

(* Each is exactly 1. *)
let decimals =
  [ ("radicals", fun () -> sub (sub (pow_int (add (sqrt two) (sqrt (of_int 3))) 2) (mul two (sqrt (of_int 6)))) (of_int 4));
    ("sqrt-product", fun () -> div (mul (sqrt two) (sqrt (of_int 8))) (of_int 4));
    ("sin2-cos2", fun () -> add (pow_int (sin e) 2) (pow_int (cos e) 2)) ]

let time f =
  let start = Unix.gettimeofday () in
  let text = f () in
  (Unix.gettimeofday () -. start, text)

let () =
  let digits = int_of_string Sys.argv.(3) in
  let print real () = to_string real digits in
  let seconds, text =
    match Sys.argv.(1) with
    | "nested-sqrt" -> time (print (nested_sqrt one (int_of_string Sys.argv.(2))))
    | "exact-sqrt" -> time (print (nested_sqrt two (int_of_string Sys.argv.(2))))
    | "decimal" -> time (print ((List.assoc Sys.argv.(2) decimals) ()))
    | "approx" ->
        (* The precision of to_string's first approximation. *)
        let k = int_of_float (ceil (float_of_int (digits + 2) *. Stdlib.log 10.0 /. Stdlib.log 4.0)) in
        let real = (List.assoc Sys.argv.(2) decimals) () in
        time (fun () -> Numbra.Z.to_string (approx real k))
    | other -> failwith ("unknown case " ^ other)
  in
  Printf.printf "%.4f %s\n" seconds (if String.length text > 24 then String.sub text 0 24 ^ "..." else text)
