(* End-to-end tests of the example programs: each is run as a process and
   its output checked. *)

open OUnit2

type outcome = { status : int; out : string; err : string }

let read_file path =
  let ic = open_in_bin path in
  let text = really_input_string ic (in_channel_length ic) in
  close_in ic;
  text

let write_file path text =
  let oc = open_out_bin path in
  output_string oc text;
  close_out oc

(* Runs [program] with [args], feeding it [input], and collects what it
   prints and how it ends. *)
let run ?(input = "") program args =
  let temp suffix = Filename.temp_file "example" suffix in
  let in_path = temp ".in" and out_path = temp ".out" and err_path = temp ".err" in
  write_file in_path input;
  let open_file path flags = Unix.openfile path flags 0o600 in
  let stdin_fd = open_file in_path [ Unix.O_RDONLY ] in
  let stdout_fd = open_file out_path [ Unix.O_WRONLY; Unix.O_TRUNC ] in
  let stderr_fd = open_file err_path [ Unix.O_WRONLY; Unix.O_TRUNC ] in
  let path = Filename.concat "../../examples" program in
  let pid =
    Unix.create_process path (Array.of_list (path :: args)) stdin_fd stdout_fd stderr_fd
  in
  List.iter Unix.close [ stdin_fd; stdout_fd; stderr_fd ];
  let status =
    match snd (Unix.waitpid [] pid) with
    | Unix.WEXITED n -> n
    | Unix.WSIGNALED _ | Unix.WSTOPPED _ -> -1
  in
  let result = { status; out = read_file out_path; err = read_file err_path } in
  List.iter Sys.remove [ in_path; out_path; err_path ];
  result

let assert_success r =
  assert_equal ~printer:string_of_int ~msg:("exit status; stderr: " ^ r.err) 0 r.status

(* pidigits *)

let pidigits = "pidigits.exe"

let test_pidigits_30 _ =
  let r = run pidigits [ "30" ] in
  assert_success r;
  assert_equal ~printer:String.escaped
    "3141592653\t:10\n5897932384\t:20\n6264338327\t:30\n" r.out

let test_pidigits_padding _ =
  let cases =
    [ ("0", ""); ("1", "3         \t:1\n"); ("27", "3141592653\t:10\n5897932384\t:20\n6264338   \t:27\n") ]
  in
  List.iter
    (fun (n, expected) ->
      let r = run pidigits [ n ] in
      assert_success r;
      assert_equal ~printer:String.escaped ~msg:n expected r.out)
    cases

(* A thousand digits agree with Creal's pi, an independent computation. *)
let test_pidigits_against_creal _ =
  let r = run pidigits [ "1000" ] in
  assert_success r;
  let lines = String.split_on_char '\n' (String.trim r.out) in
  assert_equal ~printer:string_of_int 100 (List.length lines);
  List.iteri
    (fun i line ->
      assert_equal ~printer:String.escaped ~msg:"line form"
        (Printf.sprintf "\t:%d" ((i + 1) * 10)) (String.sub line 10 (String.length line - 10)))
    lines;
  let digits = String.concat "" (List.map (fun l -> String.sub l 0 10) lines) in
  let expected =
    String.concat "" (String.split_on_char '.' (Creal.to_string Creal.pi 999))
  in
  assert_equal ~printer:(fun s -> s) expected digits

let test_pidigits_usage _ =
  List.iter
    (fun args ->
      let r = run pidigits args in
      assert_equal ~printer:string_of_int ~msg:(String.concat " " args) 2 r.status;
      assert_equal "" r.out)
    [ []; [ "-3" ]; [ "ten" ]; [ "1"; "2" ] ]

(* calc *)

let calc = "calc.exe"

let test_calc_values _ =
  let cases =
    [ ("sqrt(2)*pi", 50, "4.44288293815836624701588099006069369861462168937569");
      ("e^pi - pi", 30, "19.999099979189475767266442984669");
      ("4*arctan(1)", 20, "3.14159265358979323846");
      ("-2^2 + 10/4", 3, "-1.500");
      ("log(2, 1024) * (1 + 2) ^ 2", 5, "90.00000");
      ("ln(exp(3))", 10, "3.0000000000");
      ("sin(pi/6)*2", 10, "1.0000000000");
      (* Rounded to nearest, carries included; exact values print exactly. *)
      ("2^2^3", 3, "256.000");
      ("pi", 3, "3.142");
      ("9.9999999999", 3, "10.000");
      ("0-1/3", 0, "0.");
      ("0-2/3", 2, "-0.67") ]
  in
  List.iter
    (fun (expression, digits, expected) ->
      let r = run calc [ "-digits"; string_of_int digits; expression ] in
      assert_success r;
      assert_equal ~printer:(fun s -> s) ~msg:expression (expected ^ "\n") r.out)
    cases

(* Expressions come one per line on the standard input when none is given;
   a bad line is reported on stderr and the others still print. *)
let test_calc_stdin_and_errors _ =
  let r = run ~input:"1/3\n\n1/(pi-pi)\nsqrt(-2)\n(1+\nln(0)\n0.5\n" calc [ "-digits"; "4" ] in
  assert_equal ~printer:string_of_int 1 r.status;
  assert_equal ~printer:(fun s -> s) "0.3333\n0.5000\n" r.out;
  let reported = List.length (String.split_on_char '\n' (String.trim r.err)) in
  assert_equal ~printer:string_of_int ~msg:r.err 4 reported

let test_calc_usage _ =
  List.iter
    (fun args ->
      let r = run calc args in
      assert_equal ~printer:string_of_int ~msg:(String.concat " " args) 2 r.status)
    [ [ "-digits" ]; [ "-digits"; "-1"; "1" ]; [ "-help" ] ]

(* rsa: the printed key and texts are checked with Zarith. *)

let rsa = "rsa.exe"

let field name out =
  let prefix = name ^ " = " in
  let line =
    List.find
      (fun l -> String.length l >= String.length prefix
                && String.sub l 0 (String.length prefix) = prefix)
      (String.split_on_char '\n' out)
  in
  String.sub line (String.length prefix) (String.length line - String.length prefix)

let check_rsa_output ~bits ~message out =
  let z name = Z.of_string (field name out) in
  let p = z "p" and q = z "q" and n = z "n" and e = z "e" and d = z "d" in
  assert_bool "p prime" (Z.probab_prime p 25 > 0);
  assert_bool "q prime" (Z.probab_prime q 25 > 0);
  assert_equal ~printer:string_of_int ~msg:"p bits" bits (Z.numbits p);
  assert_equal ~printer:string_of_int ~msg:"q bits" bits (Z.numbits q);
  assert_bool "n = pq" (Z.equal n (Z.mul p q));
  let phi = Z.mul (Z.pred p) (Z.pred q) in
  assert_bool "e d = 1 mod phi" (Z.equal Z.one (Z.erem (Z.mul e d) phi));
  let m = String.fold_left (fun z c -> Z.add (Z.mul z (Z.of_int 256)) (Z.of_int (Char.code c))) Z.one message in
  assert_bool "encrypted = m^e mod n" (Z.equal (z "encrypted") (Z.powm m e n));
  assert_bool "signature = m^d mod n" (Z.equal (z "signature") (Z.powm m d n));
  assert_equal ~printer:(fun s -> s) (Printf.sprintf "%S" message) (field "decrypted" out);
  let lines = String.split_on_char '\n' out in
  assert_bool "round trip reported" (List.mem "round trip: ok" lines);
  assert_bool "signature reported" (List.mem "signature check: ok" lines)

(* Seeded from the system, every run makes new keys; from --seed N, the
   same keys, with a warning that they are for demonstration only. *)
let test_rsa_default _ =
  let r = run rsa [] in
  assert_success r;
  check_rsa_output ~bits:512 ~message:"Attack at dawn, exactly." r.out;
  assert_bool "new keys on every run" (r.out <> (run rsa []).out)

let test_rsa_seed _ =
  let r = run rsa [ "--seed"; "42"; "128"; "fixed" ] in
  assert_success r;
  check_rsa_output ~bits:128 ~message:"fixed" r.out;
  assert_equal ~msg:"same keys from the same seed" r.out (run rsa [ "--seed"; "42"; "128"; "fixed" ]).out;
  assert_bool "another seed, other keys" (r.out <> (run rsa [ "--seed"; "43"; "128"; "fixed" ]).out);
  assert_equal ~printer:(fun s -> s) "rsa: keys from a fixed seed are for demonstration only\n" r.err

let test_rsa_small_keys _ =
  List.iter
    (fun (bits, message) ->
      let r = run rsa [ string_of_int bits; message ] in
      assert_success r;
      check_rsa_output ~bits ~message r.out)
    [ (64, "hi"); (32, "\001\002"); (100, "") ]

let test_rsa_refusals _ =
  List.iter
    (fun args ->
      let r = run rsa args in
      assert_equal ~printer:string_of_int ~msg:(String.concat " " args) 2 r.status)
    [ [ "8" ]; [ "many" ]; [ "16"; "a message much too long for a 32-bit modulus" ]; [ "--seed" ];
      [ "--seed"; "x" ]; [ "64"; "a"; "b" ] ]

let () =
  run_test_tt_main
    ("examples"
    >::: [ "pidigits 30" >:: test_pidigits_30;
           "pidigits padding" >:: test_pidigits_padding;
           "pidigits against Creal" >:: test_pidigits_against_creal;
           "pidigits usage" >:: test_pidigits_usage;
           "calc values" >:: test_calc_values;
           "calc stdin and errors" >:: test_calc_stdin_and_errors;
           "calc usage" >:: test_calc_usage;
           "rsa default" >:: test_rsa_default;
           "rsa seed" >:: test_rsa_seed;
           "rsa small keys" >:: test_rsa_small_keys;
           "rsa refusals" >:: test_rsa_refusals ])
