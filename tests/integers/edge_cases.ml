(* The telling cases of construction, arithmetic, division, number theory
   and the derived operations of [Z], as tables of expected texts. *)

open OUnit2
open Support

let show = NZ.to_string
let show2 (a, b) = Printf.sprintf "(%s, %s)" (show a) (show b)
let show_option = function None -> "None" | Some x -> "Some " ^ show x

(* Each row: a label, the expected text, and the computation giving it. *)
let check_rows name rows =
  table name
    (List.map (fun (label, expected, actual) -> (label, (expected, actual))) rows)
    (fun (expected, actual) -> assert_equal ~printer:Fun.id expected (actual ()))

let m7 = z "-7"
let two = z "2"
let big = two_to 64 (* 2^64, the first integer of two limbs *)

let conversions =
  check_rows "conversions"
    [
      ("from_int min_int", string_of_int min_int, fun () -> show (NZ.from_int min_int));
      ("to_int max_int", string_of_int max_int, fun () -> string_of_int (NZ.to_int (NZ.from_int max_int)));
      ("to_int min_int", string_of_int min_int, fun () -> string_of_int (NZ.to_int (NZ.from_int min_int)));
      ("to_int 2^62 wraps", string_of_int min_int, fun () -> string_of_int (NZ.to_int (two_to 62)));
      ("to_int 2^70 wraps", "0", fun () -> string_of_int (NZ.to_int (two_to 70)));
      ("to_int -2^62-1 wraps", string_of_int max_int, fun () -> string_of_int (NZ.to_int (NZ.sub_ui (NZ.neg (two_to 62)) 1)));
      ("to_int 2^64-1 wraps", "-1", fun () -> string_of_int (NZ.to_int (NZ.sub_ui big 1)));
      ("from_float 2.9", "2", fun () -> show (NZ.from_float 2.9));
      ("from_float -2.9", "-2", fun () -> show (NZ.from_float (-2.9)));
      ("from_float -0.5", "0", fun () -> show (NZ.from_float (-0.5)));
      ("from_float 1e30", "1000000000000000019884624838656", fun () -> show (NZ.from_float 1e30));
      ("to_float truncates", "9007199254740992", fun () -> Printf.sprintf "%.0f" (NZ.to_float (z "9007199254740993")));
      ("to_float -(2^53+1)", "-9007199254740992", fun () -> Printf.sprintf "%.0f" (NZ.to_float (z "-9007199254740993")));
      ("base 10 negative", "-123", fun () -> show (NZ.from_string_base 10 "-123"));
      ("base 16", "255", fun () -> show (NZ.from_string_base 16 "ff"));
      ("base 16 upper case", "255", fun () -> show (NZ.from_string_base 16 "FF"));
      ("base 0 hexadecimal", "31", fun () -> show (NZ.from_string_base 0 "0x1F"));
      ("base 0 octal", "15", fun () -> show (NZ.from_string_base 0 "017"));
      ("base 0 binary", "5", fun () -> show (NZ.from_string_base 0 "0b101"));
      ("base 62 lower case", "61", fun () -> show (NZ.from_string_base 62 "z"));
      ("blanks ignored", "1000", fun () -> show (NZ.from_string_base 10 " 1 000"));
      ("to base 16", "ff", fun () -> NZ.to_string_base 16 (z "255"));
      ("to base -16", "FF", fun () -> NZ.to_string_base (-16) (z "255"));
      ("to base 2", "-101", fun () -> NZ.to_string_base 2 (z "-5"));
      ("to base 62", "z", fun () -> NZ.to_string_base 62 (z "61"));
      ("to base -36", "Z", fun () -> NZ.to_string_base (-36) (z "35"));
      ("zero in bases 2, 10, 62, -36", "0000", fun () -> String.concat "" (List.map (fun b -> NZ.to_string_base b NZ.zero) [ 2; 10; 62; -36 ]));
    ]

let in_place_setters =
  "in-place setters"
  >:: fun _ ->
  let x = z "12345678901234567890" in
  let c = NZ2.copy x in
  NZ2.add x x x;
  assert_z ~msg:"copy keeps its own storage" (z "12345678901234567890") c;
  assert_z ~msg:"add with dest = a = b doubles" (z "24691357802469135780") x;
  NZ2.neg x x;
  assert_z ~msg:"neg in place flips the sign" (z "-24691357802469135780") x;
  NZ2.from_int x min_int;
  assert_z (NZ.from_int min_int) x;
  NZ2.from_string_base x 16 "-ff";
  assert_z (z "-255") x;
  NZ2.from_float x 1e20;
  assert_z (z "100000000000000000000") x;
  assert_z ~msg:"create is zero" NZ.zero (NZ2.create ())

let arithmetic =
  check_rows "arithmetic"
    [
      ("add_ui 5 (-1)", "18446744073709551620", fun () -> show (NZ.add_ui (z "5") (-1)));
      ("sub_ui 0 (-1)", "-18446744073709551615", fun () -> show (NZ.sub_ui NZ.zero (-1)));
      ("mul_ui 1 min_int", "13835058055282163712", fun () -> show (NZ.mul_ui NZ.one min_int));
      ("pow_ui 0 0", "1", fun () -> show (NZ.pow_ui NZ.zero 0));
      ("pow_ui -2 3", "-8", fun () -> show (NZ.pow_ui (z "-2") 3));
      ("ui_pow_ui 2 100", "1267650600228229401496703205376", fun () -> show (NZ.ui_pow_ui 2 100));
      ("ui_pow_ui (-1) 2", "340282366920938463426481119284349108225", fun () -> show (NZ.ui_pow_ui (-1) 2));
      ("sqrt 2^64", "4294967296", fun () -> show (NZ.sqrt big));
      ("sqrtrem 10", "(3, 1)", fun () -> show2 (NZ.sqrtrem (z "10")));
      ("sqrtrem 0", "(0, 0)", fun () -> show2 (NZ.sqrtrem NZ.zero));
      ("root -27 3", "-3", fun () -> show (NZ.root (z "-27") 3));
      ("root 10 3", "2", fun () -> show (NZ.root (z "10") 3));
      ("root 10 (-1)", "1", fun () -> show (NZ.root (z "10") (-1)));
      ("powm 3 (-1) 7", "5", fun () -> show (NZ.powm (z "3") (z "-1") (z "7")));
      ("powm 3 4 -7", "4", fun () -> show (NZ.powm (z "3") (z "4") (z "-7")));
      ("powm_ui 2 (-1) 1000", "768", fun () -> show (NZ.powm_ui two (-1) (z "1000")));
      ("neg 0", "0", fun () -> show (NZ.neg NZ.zero));
      ("abs -2^64", "18446744073709551616", fun () -> show (NZ.abs (NZ.neg big)));
    ]

let squares_and_powers =
  "perfect squares and powers"
  >:: fun _ ->
  List.iter
    (fun (x, square, power) ->
      assert_equal ~msg:("perfect_square_p " ^ x) square (NZ.perfect_square_p (z x));
      assert_equal ~msg:("perfect_power_p " ^ x) power (NZ.perfect_power_p (z x)))
    [ ("0", true, true); ("1", true, true); ("144", true, true); ("-4", false, false);
      ("2", false, false); ("8", false, true); ("-8", false, true); ("-1", false, true) ]

let division =
  check_rows "division"
    [
      ("tdiv_qr -7 2", "(-3, -1)", fun () -> show2 (NZ.tdiv_qr m7 two));
      ("fdiv_qr -7 2", "(-4, 1)", fun () -> show2 (NZ.fdiv_qr m7 two));
      ("cdiv_qr -7 2", "(-3, -1)", fun () -> show2 (NZ.cdiv_qr m7 two));
      ("cdiv_qr 7 2", "(4, -1)", fun () -> show2 (NZ.cdiv_qr (z "7") two));
      ("tdiv_ui, fdiv_ui, cdiv_ui -7 2", "1 1 1", fun () -> Printf.sprintf "%d %d %d" (NZ.tdiv_ui m7 2) (NZ.fdiv_ui m7 2) (NZ.cdiv_ui m7 2));
      ("cdiv_ui 7 2", "1", fun () -> string_of_int (NZ.cdiv_ui (z "7") 2));
      ("mod -7 2", "1", fun () -> show NZ.(m7 mod two));
      ("mod 7 -2", "1", fun () -> show NZ.(z "7" mod z "-2"));
      ("mod_ui -7 (-1)", "18446744073709551608", fun () -> show (NZ.mod_ui m7 (-1)));
      ("fdiv_q_2exp -7 1", "-4", fun () -> show (NZ.fdiv_q_2exp m7 1));
      ("tdiv_q_2exp -7 1", "-3", fun () -> show (NZ.tdiv_q_2exp m7 1));
      ("fdiv_r_2exp -7 1", "1", fun () -> show (NZ.fdiv_r_2exp m7 1));
      ("cdiv_r_2exp -7 1", "-1", fun () -> show (NZ.cdiv_r_2exp m7 1));
      ("tdiv_q_ui 2^80 (-1)", "65536", fun () -> show (NZ.tdiv_q_ui (two_to 80) (-1)));
      ("tdiv_ui (2^64-2) (-1) wraps", "-2", fun () -> string_of_int (NZ.tdiv_ui (NZ.sub_ui big 2) (-1)));
      ("fdiv_qr_ui -7 2", "(-4, 1)", fun () -> show2 (NZ.fdiv_qr_ui m7 2));
      ("divexact 2^64 -2^32", "-4294967296", fun () -> show (NZ.divexact big (NZ.neg (two_to 32))));
      ("mul_2exp 3 0", "3", fun () -> show (NZ.mul_2exp (z "3") 0));
      ("mul_2exp 0 by 0, 1000, -1, max_int", "0000", fun () -> String.concat "" (List.map (fun s -> show (NZ.mul_2exp NZ.zero s)) [ 0; 1000; -1; max_int ]));
      ("fdiv_q_2exp -7 (-1)", "-1", fun () -> show (NZ.fdiv_q_2exp m7 (-1)));
      ("tdiv_r_2exp -7 (-1)", "-7", fun () -> show (NZ.tdiv_r_2exp m7 (-1)));
    ]

let number_theory =
  check_rows "number theory"
    [
      ("compare 3 3", "0", fun () -> string_of_int (NZ.compare (z "3") (z "3")));
      ("compare 5 3 positive", "true", fun () -> string_of_bool (NZ.compare (z "5") (z "3") > 0));
      ("compare_si min_int", "0", fun () -> string_of_int (NZ.compare_si (NZ.from_int min_int) min_int));
      ("sgn -12", "-1", fun () -> string_of_int (NZ.sgn (z "-12")));
      ("sgn -2^64, 0, 2^64", "-101", fun () -> String.concat "" (List.map (fun x -> string_of_int (NZ.sgn x)) [ NZ.neg big; NZ.zero; big ]));
      ("probab_prime_p 97, 91, 2", "true false true", fun () -> String.concat " " (List.map (fun n -> string_of_bool (NZ.probab_prime_p (z n) 10)) [ "97"; "91"; "2" ]));
      ("nextprime 2^64", "18446744073709551629", fun () -> show (NZ.nextprime big));
      ("gcd -4 6", "2", fun () -> show (NZ.gcd (z "-4") (z "6")));
      ("gcd_ui 12 (-1)", "3", fun () -> show (NZ.gcd_ui (z "12") (-1)));
      ("lcm -4 6", "12", fun () -> show (NZ.lcm (z "-4") (z "6")));
      ("invert 3 7", "Some 5", fun () -> show_option (NZ.invert (z "3") (z "7")));
      ("invert 2 4", "None", fun () -> show_option (NZ.invert two (z "4")));
      ("remove 72 2", "(9, 3)", fun () -> let r, n = NZ.remove (z "72") two in Printf.sprintf "(%s, %d)" (show r) n);
      ("remove 7 2", "(7, 0)", fun () -> let r, n = NZ.remove (z "7") two in Printf.sprintf "(%s, %d)" (show r) n);
      ("remove -2^64 -2", "(-1, 64)", fun () -> let r, n = NZ.remove (NZ.neg big) (z "-2") in Printf.sprintf "(%s, %d)" (show r) n);
      ("jacobi 2 15", "1", fun () -> string_of_int (NZ.jacobi two (z "15")));
      ("legendre 3 7", "-1", fun () -> string_of_int (NZ.legendre (z "3") (z "7")));
      ("kronecker_si 3 8", "-1", fun () -> string_of_int (NZ.kronecker_si (z "3") 8));
      ("si_kronecker -1 7", "-1", fun () -> string_of_int (NZ.si_kronecker (-1) (z "7")));
      ("popcount 255, 0, -1", "8 0 -1", fun () -> String.concat " " (List.map (fun x -> string_of_int (NZ.popcount (z x))) [ "255"; "0"; "-1" ]));
      ("hamdist 1 -1", "-1", fun () -> string_of_int (NZ.hamdist NZ.one (z "-1")));
      ("scan1 8 0", "3", fun () -> string_of_int (NZ.scan1 (z "8") 0));
      ("scan1 0 0", "-1", fun () -> string_of_int (NZ.scan1 NZ.zero 0));
      ("scan0 -1 0", "-1", fun () -> string_of_int (NZ.scan0 (z "-1") 0));
      ("scan0 2^64-1 0", "64", fun () -> string_of_int (NZ.scan0 (NZ.sub_ui big 1) 0));
      ("com 0", "-1", fun () -> show (NZ.lognot NZ.zero));
      ("and -1 12", "12", fun () -> show (NZ.logand (z "-1") (z "12")));
      ("fac_ui 0", "1", fun () -> show (NZ.fac_ui 0));
      ("fac_ui 25", "15511210043330985984000000", fun () -> show (NZ.fac_ui 25));
      ("fib_ui 10", "55", fun () -> show (NZ.fib_ui 10));
      ("bin_uiui 5 2", "10", fun () -> show (NZ.bin_uiui 5 2));
      ("bin_uiui (-1) 1", "18446744073709551615", fun () -> show (NZ.bin_uiui (-1) 1));
      ("bin_uiui 2 (-1)", "0", fun () -> show (NZ.bin_uiui 2 (-1)));
      ("bin_ui -3 2", "6", fun () -> show (NZ.bin_ui (z "-3") 2));
      ("bin_ui 2^64 2", "170141183460469231722463931679029329920", fun () -> show (NZ.bin_ui big 2));
    ]

let gcdext =
  "gcdext"
  >:: fun _ ->
  List.iter
    (fun (a, b, g) ->
      let a = z a and b = z b in
      let g', s, t = NZ.gcdext a b in
      assert_z (z g) g';
      assert_z ~msg:"a s + b t = g" g' (NZ.add (NZ.mul a s) (NZ.mul b t)))
    [ ("240", "46", "2"); ("-240", "46", "2"); ("0", "-5", "5"); ("0", "0", "0") ]

(* The derived operations of [Z]. *)
let module_operations =
  "derived operations"
  >:: fun _ ->
  let x = z "-123456789012345678901234567890" in
  let x' = NZ2.copy x in
  assert_bool "min x x is x" (NZ.min x x == x);
  assert_bool "max x x is x" (NZ.max x x == x);
  assert_bool "min of equal values is the first" (NZ.min x x' == x);
  assert_bool "max of equal values is the first" (NZ.max x' x == x');
  assert_bool "min" (NZ.min NZ.one x == x);
  assert_bool "max" (NZ.max NZ.one x == NZ.one);
  assert_z NZ.zero (NZ.succ (z "-1"));
  assert_z (z "-1") (NZ.pred NZ.zero);
  assert_bool "succ is fresh" (NZ.succ NZ.zero != NZ.one);
  assert_bool "equal" (NZ.equal x x' && not (NZ.equal x NZ.zero));
  assert_bool "equal_int" (NZ.equal_int (NZ.from_int min_int) min_int && not (NZ.equal_int big 0));
  assert_bool "is_zero" (NZ.is_zero (NZ.sub x x') && not (NZ.is_zero x));
  (* 561 is a Carmichael number; 2^89 - 1 a Mersenne prime. *)
  assert_equal false (NZ.is_prime (z "561"));
  assert_equal true (NZ.is_prime (NZ.sub_ui (two_to 89) 1));
  assert_equal (NZ.probab_prime_p (z "561") 1) (NZ.is_prime ~reps:1 (z "561"));
  assert_equal ~printer:Fun.id "-123456789012345678901234567890" (NZ.to_string x);
  assert_z x (NZ.from_string "-123456789012345678901234567890")

let printers =
  "printers"
  >:: fun _ ->
  let x = z "-98765432109876543210" in
  let digits = NZ.to_string x in
  assert_equal ~printer:Fun.id ("<" ^ digits ^ ">") (Printf.sprintf "<%a>" NZ.sprintf x);
  assert_equal ~printer:Fun.id ("<" ^ digits ^ ">") (Format.asprintf "<%a>" NZ.print x);
  let file = Filename.temp_file "numbra" ".txt" in
  let ch = open_out file in
  Printf.fprintf ch "<%a>" NZ.output x;
  close_out ch;
  let ch = open_in file in
  let written = input_line ch in
  close_in ch;
  Sys.remove file;
  assert_equal ~printer:Fun.id ("<" ^ digits ^ ">") written

let operators =
  "operators"
  >:: fun _ ->
  let open NZ.Operators in
  let a = z "-5" and b = two_to 64 in
  List.iter
    (fun (name, op, below, equal, above) ->
      assert_equal ~msg:(name ^ " below") below (op a b);
      assert_equal ~msg:(name ^ " equal") equal (op b (NZ2.copy b));
      assert_equal ~msg:(name ^ " above") above (op b a))
    [ ("<!", ( <! ), true, false, false); ("<=!", ( <=! ), true, true, false);
      ("=!", ( =! ), false, true, false); (">=!", ( >=! ), false, true, true);
      (">!", ( >! ), false, false, true); ("<>!", ( <>! ), true, false, true) ];
  assert_z (z "18446744073709551611") (NZ.add a b);
  assert_z (z "-18446744073709551621") (NZ.sub a b);
  assert_z (z "-92233720368547758080") (NZ.mul a b);
  assert_z (z "-3") (NZ.fdiv_q a two);
  assert_z (z "1") (NZ.fdiv_r a two)

(* An in-place operation on the shared constant [one] changes it for every
   user; the constant is restored afterwards. *)
let shared_constant =
  "in place on Z.one"
  >:: fun _ ->
  Fun.protect
    ~finally:(fun () -> NZ2.from_int NZ.one 1)
    (fun () ->
      NZ2.from_int NZ.one 10;
      assert_z (z "15") (NZ.succ (z "5"));
      assert_z (z "-5") (NZ.pred (z "5")));
  assert_z (z "6") (NZ.succ (z "5"))

let library_information =
  "library information"
  >:: fun _ ->
  let major, minor, _ = Numbra.get_compile_version () in
  let runtime = Numbra.get_runtime_version () in
  assert_bool ("runtime " ^ runtime) (String.length runtime > 0);
  (* Built and run against the same GMP release on this platform. *)
  assert_equal ~printer:Fun.id
    (Printf.sprintf "%d.%d" major minor)
    (String.concat "." (List.filteri (fun i _ -> i < 2) (String.split_on_char '.' runtime)));
  assert_bool "MPFR" (Numbra.is_mpfr_available ())

let tests =
  "edge cases"
  >::: [ conversions; in_place_setters; arithmetic; squares_and_powers; division; number_theory;
         gcdext; module_operations; printers; operators; shared_constant; library_information ]
