(* The size limits' estimates against what GMP and MPFR allocate: every
   function with scratch space of its own, at sizes from the schoolbook
   range to the FFT's, measured with counting allocation functions
   (measure.cpp).  A case fails when the call took more than its estimate,
   or made a larger result than estimated.  The table printed shows how
   close each estimate is (peak / estimate).

   NUMBRA_NEEDS_SCALE=k multiplies every size by k, to measure beyond what
   the suite runs (the ratios of the integer functions are steady from 3e6
   to 3e7 bits; those of MPFR's series grow slowly with the precision).
   With arguments, measures the cases named at the sizes given in
   NUMBRA_NEEDS_SIZES (as "1000,30000"). *)

external measure : string -> int -> int * int * int * int = "_needs_measure"

let scale = match Sys.getenv_opt "NUMBRA_NEEDS_SCALE" with Some k -> int_of_string k | None -> 1

(* Sizes in bits (precisions for floats). *)
let integer_sizes = [ 1000; 100_000; 3_000_000 ]
let float_sizes = [ 1000; 30_000; 300_000 ]
let prime_sizes = [ 1000; 3000 ]
let power_sizes = [ 1000; 3000; 30_000 ]

let integer_cases =
  [ "mul"; "mul_unbalanced"; "tdiv_q"; "fdiv_qr"; "tdiv_r_small_divisor"; "mod"; "divexact"; "gcd";
    "lcm"; "gcdext"; "invert"; "sqrt"; "sqrtrem"; "root3"; "rootrem5"; "pow_ui"; "ui_pow_ui";
    "powm_ui"; "powm_large_base"; "fac"; "2fac"; "fib"; "lucnum"; "primorial"; "bin_uiui"; "bin_ui"; "bin_ui_of_word";
    "perfect_power_p"; "perfect_power_p_of_power"; "perfect_square_p"; "remove"; "jacobi";
    "get_str"; "set_str"; "f_mul"; "f_div"; "f_set_q"; "f_get_str" ]

let rounded_cases =
  [ "fr_add"; "fr_sub"; "fr_mul"; "fr_mul_twice_precision"; "fr_div"; "fr_pow"; "fr_atan2";
    "fr_hypot"; "fr_sqrt"; "fr_cbrt"; "fr_exp"; "fr_exp2"; "fr_expm1"; "fr_log"; "fr_log2";
    "fr_log10"; "fr_log1p"; "fr_sin"; "fr_cos"; "fr_tan"; "fr_asin"; "fr_acos"; "fr_atan";
    "fr_sinh"; "fr_cosh"; "fr_tanh"; "fr_asinh"; "fr_acosh"; "fr_atanh"; "fr_rint"; "const_pi";
    "const_log2"; "const_euler"; "fr_set_z"; "fr_set_q"; "fr_ui_pow"; "fr_get_str" ]

(* Modular powers by exponents as long as the modulus, and the prime tests
   made of them: slow beyond a few thousand bits.  Their table of 512
   powers is reached from 28 162 exponent bits; below 32 KB GMP keeps it on
   the stack. *)
let prime_cases = [ "nextprime"; "probab_prime_p" ]

let () =
  let failures = ref 0 in
  let run sizes name =
    List.iter
      (fun n ->
        let n = n * scale in
        let peak, estimate, bits, estimated_bits = measure name n in
        let over = peak > estimate || bits > estimated_bits in
        if over then incr failures;
        Printf.printf "%-26s %9d bits: peak %11d estimate %11d (%.2f)%s\n%!" name n peak estimate
          (float_of_int peak /. float_of_int (max estimate 1))
          (if over then Printf.sprintf "  OVER (result %d bits, estimated %d)" bits estimated_bits
           else ""))
      sizes
  in
  (match List.tl (Array.to_list Sys.argv) with
   | [] ->
       List.iter (run integer_sizes) integer_cases;
       List.iter (run float_sizes) rounded_cases;
       List.iter (run prime_sizes) prime_cases;
       run power_sizes "powm"
   | names ->
       let sizes = String.split_on_char ',' (Sys.getenv "NUMBRA_NEEDS_SIZES") in
       List.iter (run (List.map int_of_string sizes)) names);
  if !failures > 0 then begin
    Printf.printf "%d measurements over their estimate\n" !failures;
    exit 1
  end
