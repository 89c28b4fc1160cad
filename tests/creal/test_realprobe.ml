(* realprobe end to end: its checks at three precisions, its benchmarks at
   50 digits against values computed once with MPFR at 12000 bits
   (realprobe_50.txt), the silent mode, a failing check, and the command
   line. *)

open OUnit2

let read_file path =
  let ic = open_in_bin path in
  Fun.protect ~finally:(fun () -> close_in ic) (fun () -> really_input_string ic (in_channel_length ic))

(* Runs a program with arguments; answers its exit status, standard output
   and standard error. *)
let run program args =
  let out = Filename.temp_file "realprobe" ".out" and err = Filename.temp_file "realprobe" ".err" in
  let command = String.concat " " (List.map Filename.quote (program :: args)) in
  let status = Sys.command (Printf.sprintf "%s >%s 2>%s" command out err) in
  let result = (status, read_file out, read_file err) in
  Sys.remove out;
  Sys.remove err;
  result

let realprobe = "../../programs/realprobe.exe"
let printer (status, out, err) = Printf.sprintf "status %d\nstdout:\n%s\nstderr:\n%s" status out err

let check_labels =
  [ "sqrt(2)^2 = 2"; "1/sqrt(2) = sqrt(2)/2"; "1 = (sqrt(3) + sqrt(2)) * (sqrt(3) - sqrt(2))";
    "(sqrt(2) ^ sqrt(2)) ^ sqrt(2) = 2"; "54^1/3 - 2^1/3 = 16^1/3"; "cos(0)=1"; "cos(pi/2)=0"; "sin(0)=0";
    "sin(pi/2)=1"; "cos^2(pi/4) + sin^2(pi/4) = 1"; "tan(pi/4) = 1"; "pi/4 = 4arctan(1/5) - arctan(1/239)";
    "ln(1) = 0"; "ln(e) = 1"; "ln(pi*pi) = 2ln(pi)"; "exp(-pi) = exp(-pi/2) * exp(-pi/2)" ]

let benchmark_labels =
  [ "golden ratio"; "e"; "pi"; "sqrt(pi)"; "sin(e)"; "cos(e)"; "sin(sin(sin(1)))"; "cos(cos(cos(1)))";
    "exp(exp(exp(1)))"; "ln(pi)"; "ln(1+ln(1+ln(1+pi)))"; "ln(1+ln(1+ln(1+e)))"; "sin(1e50)"; "cos(1e50)";
    "arctan(1)" ]

let checks_passed = "*** Sanity checks ***\n\n" ^ String.concat "" (List.map (fun l -> l ^ "... ok\n\n") check_labels)

let test_checks args _ = assert_equal ~printer (0, checks_passed, "") (run realprobe args)

(* The checks at a spread of precisions up to 2000, among them those where
   the identity with arctan (1/5) once failed; `make realprobe-sweep` runs
   every precision from 0 to 2000. *)
let sweep = List.init 40 (fun i -> i + 1) @ [ 227; 1208; 1682; 2000 ] @ List.init 19 (fun i -> 97 + (101 * i))

let test_sweep _ =
  List.iter
    (fun p -> assert_equal ~msg:(string_of_int p) ~printer (0, checks_passed, "") (run realprobe [ "-check"; "-p"; string_of_int p ]))
    sweep

let test_display _ = assert_equal ~printer (0, read_file "realprobe_50.txt", "") (run realprobe [])

(* The display at more digits is the one realprobe printed before its
   series were summed faster (realprobe_fixtures.sh writes these files), byte
   for byte; at 10000 digits in a longer run, make test-realprobe-long. *)
let test_display_as_before digits _ =
  let status, out, err = run realprobe [ "-p"; string_of_int digits ] in
  assert_equal ~printer:string_of_int 0 status;
  assert_equal "" err;
  assert_bool (Printf.sprintf "realprobe -p %d differs from realprobe_%d.txt" digits digits)
    (out = read_file (Printf.sprintf "realprobe_%d.txt" digits))

let test_silent _ =
  let labels = "\n*** Benchmarks ***\n\n" ^ String.concat "" (List.map (fun l -> l ^ "\n") benchmark_labels) in
  assert_equal ~printer (0, labels, "") (run realprobe [ "-silent" ]);
  assert_equal ~printer (0, labels, "") (run realprobe [ "-silent"; "-p"; "300" ])

(* The ninth check made false: the run stops there with status 1. *)
let test_failing_check _ =
  let rec first_nine = function l :: rest when l <> "sin(pi/2)=1" -> (l ^ "... ok\n\n") :: first_nine rest | _ -> [] in
  let expected = "*** Sanity checks ***\n\n" ^ String.concat "" (first_nine check_labels) ^ "sin(pi/2)=1... FAILED!\n\n" in
  assert_equal ~printer (1, expected, "") (run "./broken_realprobe.exe" [ "-check" ])

let contains text part =
  let n = String.length part in
  let rec from i = i + n <= String.length text && (String.sub text i n = part || from (i + 1)) in
  from 0

let test_command_line _ =
  List.iter
    (fun (args, message) ->
      let status, out, err = run realprobe args in
      assert_equal ~msg:(String.concat " " args) ~printer:string_of_int 2 status;
      assert_equal ~msg:"no output" "" out;
      assert_bool (Printf.sprintf "%S in %S" message err) (contains err message && contains err "test [-p prec] [silent]"))
    [ ([ "foo" ], "unknown option foo"); ([ "-p"; "x" ], "-p"); ([ "-p" ], "-p"); ([ "-bar" ], "-bar");
      ([ "-check"; "foo" ], "unknown option foo") ];
  let status, out, _ = run realprobe [ "-help" ] in
  assert_equal ~printer:string_of_int 0 status;
  List.iter
    (fun line -> assert_bool line (contains out line))
    [ "test [-p prec] [silent]"; "-p n  set the precision"; "-silent  no display"; "-check  only sanity checks" ]

(* An exception of Creal ends the run through the runtime. *)
let test_negative_digits _ =
  let status, out, err = run realprobe [ "-p"; "-1" ] in
  assert_equal ~printer:string_of_int 2 status;
  assert_equal "\n*** Benchmarks ***\n\ngolden ratio = " out;
  assert_bool err (contains err "Creal.to_string")

let () =
  run_test_tt_main
    ("realprobe"
    >::: [ "checks at precision 0" >:: test_checks [ "-check"; "-p"; "0" ];
           "checks at precision 50" >:: test_checks [ "-check" ];
           "checks at precision 200" >:: test_checks [ "-p"; "200"; "-check" ];
           "checks from precision 1 to 2000" >:: test_sweep;
           "benchmarks at 50 digits" >:: test_display;
           "benchmarks at 1000 digits as before" >:: test_display_as_before 1000;
           "benchmarks at 3000 digits as before" >:: test_display_as_before 3000;
           "silent benchmarks" >:: test_silent;
           "a failing check" >:: test_failing_check;
           "command line" >:: test_command_line;
           "negative digit count" >:: test_negative_digits ])
