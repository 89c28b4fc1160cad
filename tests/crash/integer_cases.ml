(* Every integer and random-state primitive, over the hostile values of its
   arguments.  An in-place primitive is run twice for each combination: into
   a fresh destination, and into its own first operand. *)

(* Zarith's interface over the same integers (numbra.zarith), named before
   [Numbra]'s Z and Q hide it. *)
module Zface = Z
module Qface = Q

open Numbra
open Hostile

let zs = integers

(* In-place forms: [op dest x ...] with a fresh [dest] and with [dest] the
   first operand itself. *)
let inplace1 name op xs =
  cases1 name (fun x -> op (Z2.create ()) x) xs @ cases1 (name ^ "[aliased]") (fun x -> op x x) xs

let inplace2 name op xs ys =
  cases2 name (fun x y -> op (Z2.create ()) x y) xs ys
  @ cases2 (name ^ "[aliased]") (fun x y -> op x x y) xs ys

let inplace3 name op xs ys ws =
  cases3 name (fun x y w -> op (Z2.create ()) x y w) xs ys ws
  @ cases3 (name ^ "[aliased]") (fun x y w -> op x x y w) xs ys ws

(* A few operands suffice for the costly ternary and number-theory cases. *)
let few = List.filter (fun (l, _) -> List.mem l [ "0"; "1"; "-1"; "-12"; "2^200+1" ]) zs

let construction =
  List.concat
    [ cases1 "Z.from_int" (ignore1 Z.from_int) ints;
      cases2 "Z.from_string_base" (ignore2 Z.from_string_base) bases base_texts;
      cases2 "Z.from_string_base" (ignore2 Z.from_string_base) text_bases texts;
      cases1 "Z.from_string" (ignore1 Z.from_string) texts;
      cases1 "Z.from_float" (ignore1 Z.from_float) floats;
      cases2 "Z2.from_int" (fun d n -> Z2.from_int d n) [ ("fresh", Z2.create ()) ] ints;
      cases2 "Z2.from_string_base" (fun b s -> Z2.from_string_base (Z2.create ()) b s) bases base_texts;
      cases2 "Z2.from_string_base" (fun b s -> Z2.from_string_base (Z2.create ()) b s) text_bases texts;
      cases1 "Z2.from_float" (fun x -> Z2.from_float (Z2.create ()) x) floats;
      cases1 "Z.copy" (ignore1 Z2.copy) zs;
      cases2 "Z.to_string_base" (ignore2 Z.to_string_base) bases zs;
      cases1 "Z.to_int" (ignore1 Z.to_int) zs;
      cases1 "Z.to_float" (ignore1 Z.to_float) zs;
      cases1 "Z.to_string" (ignore1 Z.to_string) zs ]

(* Each row names an operation and gives its fresh form and its in-place
   form: the two are run over the same operands. *)
let both2 xs ys (name, fresh, in_place) =
  cases2 ("Z." ^ name) (ignore2 fresh) xs ys @ inplace2 ("Z2." ^ name) in_place xs ys

let arithmetic =
  let binary = [ ("add", Z.add, Z2.add); ("sub", Z.sub, Z2.sub); ("mul", Z.mul, Z2.mul); ("gcd", Z.gcd, Z2.gcd);
                 ("lcm", Z.lcm, Z2.lcm); ("logand", Z.logand, Z2.logand); ("logior", Z.logior, Z2.logior);
                 ("logxor", Z.logxor, Z2.logxor) ] in
  let with_word = [ ("add_ui", Z.add_ui, Z2.add_ui); ("sub_ui", Z.sub_ui, Z2.sub_ui); ("mul_ui", Z.mul_ui, Z2.mul_ui);
                    ("gcd_ui", Z.gcd_ui, Z2.gcd_ui); ("pow_ui", Z.pow_ui, Z2.pow_ui); ("root", Z.root, Z2.root);
                    ("bin_ui", Z.bin_ui, Z2.bin_ui); ("mul_2exp", Z.mul_2exp, Z2.mul_2exp) ] in
  let unary = [ ("neg", Z.neg, Z2.neg); ("abs", Z.abs, Z2.abs); ("sqrt", Z.sqrt, Z2.sqrt);
                ("nextprime", Z.nextprime, Z2.nextprime); ("lognot", Z.lognot, Z2.lognot) ] in
  List.concat
    [ List.concat_map (both2 zs zs) binary;
      List.concat_map (both2 zs ints) with_word;
      List.concat_map (fun (n, f, f2) -> cases1 ("Z." ^ n) (ignore1 f) zs @ inplace1 ("Z2." ^ n) f2 zs) unary;
      cases1 "Z.sqrtrem" (ignore1 Z.sqrtrem) zs;
      cases2 "Z.ui_pow_ui" (ignore2 Z.ui_pow_ui) ints ints;
      cases2 "Z2.ui_pow_ui" (fun a e -> Z2.ui_pow_ui (Z2.create ()) a e) ints ints;
      cases3 "Z.powm" (ignore3 Z.powm) few few few;
      inplace3 "Z2.powm" Z2.powm few few few;
      cases3 "Z.powm_ui" (ignore3 Z.powm_ui) few ints few;
      inplace3 "Z2.powm_ui" Z2.powm_ui few ints few;
      cases1 "Z.perfect_power_p" (ignore1 Z.perfect_power_p) zs;
      cases1 "Z.perfect_square_p" (ignore1 Z.perfect_square_p) zs ]

let division =
  let rounded = [ ("tdiv_q", Z.tdiv_q, Z2.tdiv_q); ("tdiv_r", Z.tdiv_r, Z2.tdiv_r); ("cdiv_q", Z.cdiv_q, Z2.cdiv_q);
                  ("cdiv_r", Z.cdiv_r, Z2.cdiv_r); ("fdiv_q", Z.fdiv_q, Z2.fdiv_q); ("fdiv_r", Z.fdiv_r, Z2.fdiv_r);
                  ("divexact", Z.divexact, Z2.divexact); ("mod", Z.( mod ), Z2.( mod )) ] in
  let pairs = [ ("Z.tdiv_qr", Z.tdiv_qr); ("Z.cdiv_qr", Z.cdiv_qr); ("Z.fdiv_qr", Z.fdiv_qr) ] in
  let pairs_ui = [ ("Z.tdiv_qr_ui", Z.tdiv_qr_ui); ("Z.cdiv_qr_ui", Z.cdiv_qr_ui);
                   ("Z.fdiv_qr_ui", Z.fdiv_qr_ui) ] in
  let by_word = [ ("tdiv_q_ui", Z.tdiv_q_ui, Z2.tdiv_q_ui); ("tdiv_r_ui", Z.tdiv_r_ui, Z2.tdiv_r_ui);
                  ("cdiv_q_ui", Z.cdiv_q_ui, Z2.cdiv_q_ui); ("cdiv_r_ui", Z.cdiv_r_ui, Z2.cdiv_r_ui);
                  ("fdiv_q_ui", Z.fdiv_q_ui, Z2.fdiv_q_ui); ("fdiv_r_ui", Z.fdiv_r_ui, Z2.fdiv_r_ui);
                  ("mod_ui", Z.mod_ui, Z2.mod_ui); ("tdiv_q_2exp", Z.tdiv_q_2exp, Z2.tdiv_q_2exp);
                  ("tdiv_r_2exp", Z.tdiv_r_2exp, Z2.tdiv_r_2exp); ("fdiv_q_2exp", Z.fdiv_q_2exp, Z2.fdiv_q_2exp);
                  ("fdiv_r_2exp", Z.fdiv_r_2exp, Z2.fdiv_r_2exp); ("cdiv_q_2exp", Z.cdiv_q_2exp, Z2.cdiv_q_2exp);
                  ("cdiv_r_2exp", Z.cdiv_r_2exp, Z2.cdiv_r_2exp) ] in
  let remainders = [ ("Z.tdiv_ui", Z.tdiv_ui); ("Z.cdiv_ui", Z.cdiv_ui); ("Z.fdiv_ui", Z.fdiv_ui) ] in
  List.concat
    [ List.concat_map (both2 zs zs) rounded;
      List.concat_map (fun (n, f) -> cases2 n (ignore2 f) zs zs) pairs;
      List.concat_map (fun (n, f) -> cases2 n (ignore2 f) zs ints) pairs_ui;
      List.concat_map (both2 zs ints) by_word;
      List.concat_map (fun (n, f) -> cases2 n (ignore2 f) zs ints) remainders ]

let number_theory =
  List.concat
    [ cases2 "Z.probab_prime_p" (ignore2 Z.probab_prime_p) few ints;
      cases2 "Z.probab_prime_p(2^127-1)" (fun _ r -> ignore (Z.probab_prime_p (Z.pred (Z.mul_2exp Z.one 127)) r))
        [ ("", ()) ] ints;
      cases2 "Z.gcdext" (ignore2 Z.gcdext) zs zs;
      cases2 "Z.invert" (ignore2 Z.invert) zs zs;
      cases2 "Z.legendre" (ignore2 Z.legendre) zs zs;
      cases2 "Z.jacobi" (ignore2 Z.jacobi) zs zs;
      cases2 "Z.kronecker_si" (ignore2 Z.kronecker_si) zs ints;
      cases2 "Z.si_kronecker" (ignore2 Z.si_kronecker) ints zs;
      cases2 "Z.remove" (ignore2 Z.remove) zs zs;
      cases1 "Z.fac_ui" (ignore1 Z.fac_ui) ints;
      cases1 "Z.fib_ui" (ignore1 Z.fib_ui) ints;
      cases2 "Z.bin_uiui" (ignore2 Z.bin_uiui) ints ints;
      cases2 "Z.compare" (ignore2 Z.compare) zs zs;
      cases2 "Z.compare_si" (ignore2 Z.compare_si) zs ints;
      cases1 "Z.sgn" (ignore1 Z.sgn) zs;
      cases1 "Z.popcount" (ignore1 Z.popcount) zs;
      cases2 "Z.hamdist" (ignore2 Z.hamdist) zs zs;
      cases2 "Z.scan0" (ignore2 Z.scan0) zs ints;
      cases2 "Z.scan1" (ignore2 Z.scan1) zs ints;
      cases2 "polymorphic compare" (fun a b -> ignore (compare a b)) zs zs;
      cases1 "Hashtbl.hash" (ignore1 Hashtbl.hash) zs;
      cases1 "Marshal round trip" round_trip zs ]

let random =
  let sizes = ints @ [ ("128", 128); ("129", 129) ] in
  List.concat
    [ cases1 "Random.randinit" (fun n -> ignore (Random.randinit (Random.Linear_congruential n))) sizes;
      cases1 "Z.urandomb" (ignore1 (Z.urandomb Random.default_state)) ints;
      cases1 "Z.rrandomb" (ignore1 (Z.rrandomb Random.default_state)) ints;
      cases1 "Z.urandomm" (ignore1 (Z.urandomm Random.default_state)) zs;
      [ Harness.case "compare of random states" (fun () ->
            ignore (compare (Random.randinit (Random.Linear_congruential 32)) Random.default_state));
        Harness.case "marshal of a random state" (fun () ->
            ignore (Marshal.to_string Random.default_state [])) ] ]

(* The address-space limit of this process, from /proc/self/limits. *)
let address_space_limit () =
  let ic = open_in "/proc/self/limits" in
  let rec scan () =
    match input_line ic with
    | line when String.length line > 18 && String.sub line 0 18 = "Max address space " ->
        Scanf.sscanf (String.sub line 18 (String.length line - 18)) " %s" (fun s -> int_of_string_opt s)
    | _ -> scan ()
    | exception End_of_file -> None
  in
  Fun.protect ~finally:(fun () -> close_in ic) scan

(* Results that this machine could hold but this process may not map (the
   test runs under ulimit -v): refused with Out_of_memory, where GMP would
   end the process when malloc fails.  Only when a limit is in force. *)
let beyond_the_process_limit =
  match address_space_limit () with
  | None -> []
  | Some bytes ->
      let bits = 8 * bytes in
      [ Harness.case "Z.mul_2exp(1, 8 x limit)" (fun () -> ignore (Z.mul_2exp Z.one bits));
        Harness.case "Z.ui_pow_ui(2, 8 x limit)" (fun () -> ignore (Z.ui_pow_ui 2 bits));
        Harness.case "Z.urandomb(8 x limit)" (fun () -> ignore (Z.urandomb Random.default_state bits));
        Harness.case "Z2.mul_2exp(1, 8 x limit)" (fun () -> Z2.mul_2exp (Z2.create ()) Z.one bits) ]

(* The operations with signed counts and arguments, texts, conversions, in
   Numbra and in Zarith's interface. *)
let zarith_names =
  let with_int = [ ("Z.rootrem", fun x k -> fst (Z.rootrem x k)); ("Zface.pow", Zface.pow); ("Zface.shift_left", Zface.shift_left);
                   ("Zface.shift_right", Zface.shift_right); ("Zface.shift_right_trunc", Zface.shift_right_trunc);
                   ("Zface.bin", Zface.bin) ] in
  let of_int = [ ("Z.primorial", Z.primorial); ("Z.fac2", Z.fac2); ("Z.lucnum", Z.lucnum); ("Zface.fac", Zface.fac);
                 ("Zface.fib", Zface.fib) ] in
  List.concat
    [ List.concat_map (fun (n, f) -> cases2 n (ignore2 f) zs ints) with_int;
      List.concat_map (fun (n, f) -> cases1 n (ignore1 f) ints) of_int;
      cases2 "Z.testbit" (ignore2 Z.testbit) zs ints;
      cases3 "Z.extract" (ignore3 Z.extract) few ints ints;
      cases3 "Z.signed_extract" (ignore3 Z.signed_extract) few ints ints;
      cases2 "Z.kronecker" (ignore2 Z.kronecker) zs zs;
      cases2 "Z.divisible" (ignore2 Z.divisible) zs zs;
      cases3 "Z.congruent" (ignore3 Z.congruent) few few few;
      cases2 "Z.ediv_rem" (ignore2 Z.ediv_rem) zs zs;
      cases1 "Z.numbits" (ignore1 Z.numbits) zs;
      cases1 "Zface.log2" (ignore1 Zface.log2) zs;
      cases1 "Zface.log2up" (ignore1 Zface.log2up) zs;
      cases1 "Z.trailing_zeros" (ignore1 Z.trailing_zeros) zs;
      cases1 "Z.to_float_nearest" (ignore1 Z.to_float_nearest) zs;
      cases1 "Z.to_int64" (ignore1 Z.to_int64) zs;
      cases1 "Z.to_bits" (ignore1 Z.to_bits) zs;
      cases1 "Z.of_bits" (ignore1 Z.of_bits) texts;
      cases1 "Zface.of_string" (ignore1 Zface.of_string) texts;
      cases1 "Zface.of_float" (ignore1 Zface.of_float) floats;
      cases1 "Q.of_string" (ignore1 Q.of_string) texts;
      cases2 "Qface.of_ints" (ignore2 Qface.of_ints) ints ints;
      cases2 "Q.mul_2exp" (fun z k -> ignore (Q.mul_2exp (Q.from_z z) k)) few ints;
      cases1 "Q.to_float_nearest" (fun z -> ignore (Q.to_float_nearest (Q.from_zs Z.one z))) zs;
      cases2 "Random.seed" (fun n _ -> Random.seed (Random.randinit (Random.Linear_congruential 32)) n) ints [ ("", ()) ];
      cases1 "Random.seed_bytes" (fun s -> Random.seed_bytes (Random.randinit (Random.Linear_congruential 32)) s) texts;
      cases1 "Z.randseed" (fun z -> Z.randseed (Random.randinit (Random.Linear_congruential 32)) z) zs ]

let all =
  List.concat [ construction; arithmetic; division; number_theory; random; beyond_the_process_limit; zarith_names ]
