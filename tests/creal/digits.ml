(* to_string prints the true digits, truncated: against MPFR for every digit
   count up to several hundred of six constants (so for every place where
   the guard digits alone cannot decide, such as pi at 78 digits), for
   values whose expansions hold long runs of 9s or 0s, and for decimals
   exactly at the last digit. *)

open OUnit2
module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR

let assert_text ?msg expected actual = assert_equal ?msg ~printer:(fun s -> s) expected actual

(* The text of floor(|x| 10^d), with a sign. *)
let text negative digits d =
  let p10 = Z.ui_pow_ui 10 d in
  let i = Z.fdiv_q digits p10 in
  let f = Z.to_string (Z.sub digits (Z.mul p10 i)) in
  let f = if d = 0 then "" else String.make (d - String.length f) '0' ^ f in
  (if negative then "-" else "") ^ Z.to_string i ^ "." ^ f

(* MPFR's truncations of |y| to every digit count up to [top], from one
   value at 4 top + 400 bits. *)
let truncations float top =
  let y, all =
    Bound.with_bits ((4 * top) + 400) (fun () ->
        let y = float () in
        (y, FR.to_z_f (FR.mul (FR.abs y) (FR.from_z (Z.ui_pow_ui 10 top)))))
  in
  (FR.sgn y < 0, fun d -> Z.fdiv_q all (Z.ui_pow_ui 10 (top - d)))

let agree label real float counts =
  let top = List.fold_left max 0 counts in
  let negative, digits = truncations float top in
  List.iter (fun d -> assert_text ~msg:(Printf.sprintf "%s with %d digits" label d) (text negative (digits d) d) (Creal.to_string real d)) counts

let pi_float () = FR.acos (FR.from_int (-1))
let up_to n = List.init (n + 1) Fun.id

(* Downward counts are answered from the first approximation's cache, upward
   ones each ask a new approximation. *)
let test_constants _ =
  agree "pi" Creal.pi pi_float (List.rev (up_to 700));
  agree "e" Creal.e (fun () -> FR.exp (FR.from_int 1)) (List.rev (up_to 700));
  agree "ln 2" (Creal.ln Creal.two) (fun () -> FR.mul_ui (FR.atanh (FR.div (FR.from_int 1) (FR.from_int 3))) 2) (List.rev (up_to 700));
  agree "sqrt 2" (Creal.sqrt Creal.two) (fun () -> FR.sqrt (FR.from_int 2)) (up_to 450);
  agree "1/pi" (Creal.inv Creal.pi) (fun () -> FR.inv (pi_float ())) (up_to 450);
  agree "exp (-1)" (Creal.exp (Creal.neg Creal.one)) (fun () -> FR.exp (FR.from_int (-1))) (up_to 450);
  agree "exp (10 sqrt 2)"
    Creal.(exp (of_int 10 *! sqrt two))
    (fun () -> FR.exp (FR.mul_ui (FR.sqrt (FR.from_int 2)) 10))
    (List.rev (up_to 300));
  agree "sinh 50" (Creal.sinh (Creal.of_int 50)) (fun () -> FR.sinh (FR.from_int 50)) (up_to 300);
  agree "tan (1/2)" (Creal.tan (Creal.of_q (Q.from_si 1 2))) (fun () -> FR.tan (FR.from_q (Q.from_si 1 2))) (up_to 450)

(* From some 32 digits on, pi is MPFR's, rounded (the counts up to 700
   above cross that threshold): a few higher counts, each a new
   approximation, and lower ones from the cache; the reals built on it. *)
let test_pi_from_mpfr _ =
  agree "pi" Creal.pi pi_float [ 5000; 2500; 1203; 7000 ];
  agree "sqrt pi" (Creal.sqrt Creal.pi) (fun () -> FR.sqrt (pi_float ())) [ 1300; 3000 ];
  agree "1/pi" (Creal.inv Creal.pi) (fun () -> FR.inv (pi_float ())) [ 3000 ];
  agree "sin (10^50)" (Creal.sin (Creal.pow_int (Creal.of_int 10) 50)) (fun () -> FR.sin (FR.pow_ui (FR.from_int 10) 50)) [ 2000 ]

let tenth k = Q.from_zs Z.one (Z.pow_ui (Z.from_int 10) k)

(* Long runs of 9s and 0s: e^(pi sqrt 163) = 262537412640768743.99999999999925...,
   numbers just below and above 1/2, and a value whose approximations lie
   above it (x + 0 rounds them up). *)
let test_runs _ =
  let near_integer = Creal.(exp (pi *! sqrt (of_int 163))) in
  agree "e^(pi sqrt 163)" near_integer (fun () -> FR.exp (FR.mul (pi_float ()) (FR.sqrt (FR.from_int 163)))) (up_to 40);
  let below = Q.sub (Q.from_si 1 4) (tenth 60) in
  agree "sqrt (1/4 - 10^-60)" (Creal.sqrt (Creal.of_q below)) (fun () -> FR.sqrt (FR.from_q below)) (up_to 60);
  let above = Q.add (Q.from_si 1 2) (tenth 45) in
  agree "-(1/2 + 10^-45)" (Creal.neg (Creal.of_q above)) (fun () -> FR.neg (FR.from_q above)) (up_to 60);
  let just_below = Q.sub (Q.from_si 1 2) (tenth 30) in
  agree "(1/2 - 10^-30) + 0" (Creal.add (Creal.of_q just_below) Creal.zero) (fun () -> FR.from_q just_below) (up_to 40)

(* A decimal exactly at the last digit prints as itself; so does a real
   below one by less than 10^-(2d+42), which no approximation tried tells
   from it. *)
let test_exact_decimals _ =
  List.iter
    (fun (x, d, expected) -> assert_text expected (Creal.to_string x d))
    [ (Creal.of_int 256, 3, "256.000");
      (Creal.(sqrt two *! sqrt two), 30, "2." ^ String.make 30 '0');
      (Creal.(of_q (Q.from_si 1 8) *! of_int 8), 6, "1.000000");
      (Creal.(add (of_q (Q.from_si 1 8)) zero), 3, "0.125");
      (Creal.(neg (add (of_q (Q.from_si 5 4)) zero)), 2, "-1.25");
      (Creal.(sin pi), 8, "0.00000000");
      (Creal.(add (of_q (Q.sub (Q.from_si 1 2) (tenth 100))) zero), 10, "0.5000000000") ];
  (* Reals equal to 1, 2, 1/4 and -5/2 through irrational steps or square
     roots on perfect squares (60 deep), at digit counts where no
     approximation but the last one asked settles them. *)
  let radicals = Creal.(pow_int (sqrt two +! sqrt (of_int 3)) 2 -! (two *! sqrt (of_int 6)) -! of_int 4) in
  let circle = Creal.(pow_int (sin e) 2 +! pow_int (cos e) 2) in
  let halves = Creal.(neg (sqrt (of_q (Q.from_si 25 4)))) in
  let rec nest k x = if k = 0 then x else nest (k - 1) (Creal.sqrt (Creal.add Creal.two x)) in
  let two_nest = nest 60 Creal.two in
  let quarter = Creal.(sqrt (sqrt (of_q (Q.from_si 1 16)) *! of_int 2 /! of_int 8)) in
  List.iter
    (fun d ->
      let zeros = String.make d '0' in
      let msg = string_of_int d in
      assert_text ~msg ("1." ^ zeros) (Creal.to_string radicals d);
      assert_text ~msg ("1." ^ zeros) (Creal.to_string circle d);
      assert_text ~msg ("2." ^ zeros) (Creal.to_string two_nest d);
      if d > 1 then assert_text ~msg ("0.25" ^ String.make (d - 2) '0') (Creal.to_string quarter d);
      if d > 0 then assert_text ~msg ("-2.5" ^ String.make (d - 1) '0') (Creal.to_string halves d))
    [ 0; 1; 7; 60; 1000 ]

let suite =
  "digits"
  >::: [ "pi, e, ln 2, sqrt 2, 1/pi and exp (-1) at every digit count" >:: test_constants;
         "pi from MPFR's, and reals over it" >:: test_pi_from_mpfr;
         "runs of 9s and 0s" >:: test_runs;
         "decimals at the last digit" >:: test_exact_decimals ]
