(* What a release shows of itself: its version, the versions of GMP and
   MPFR, the printers of every module, FR's operators, and the names under
   which uncaught exceptions are reported. *)

open OUnit2
open Numbra

let read_file path =
  let ic = open_in_bin path in
  Fun.protect ~finally:(fun () -> close_in ic) (fun () -> really_input_string ic (in_channel_length ic))

(* The version as dune-project and numbra.opam give it. *)
let test_version _ =
  let project = read_file "../../dune-project" and opam = read_file "../../numbra.opam" in
  let line = List.find (fun l -> String.length l > 9 && String.sub l 0 9 = "(version ") (String.split_on_char '\n' project) in
  assert_equal ~printer:Fun.id (Scanf.sscanf line "(version %s@)" Fun.id) version;
  assert_bool "numbra.opam" (List.mem (Printf.sprintf "version: %S" version) (String.split_on_char '\n' opam));
  assert_equal ~printer:Fun.id (get_runtime_version ()) gmp_version;
  (* The loaded libraries are at least the releases compiled against. *)
  let major, _, _ = get_compile_version () in
  assert_bool gmp_version (Scanf.sscanf gmp_version "%d." (fun m -> m >= major));
  assert_bool mpfr_version (Scanf.sscanf mpfr_version "%d.%d" (fun m _ -> m >= 3))

let fr_at bits n = FR.Explicit.from_si bits FR.Round_nearest n

(* Each module's [pp] through Format's %a, as [[@@deriving show]] calls it. *)
let printers =
  let show pp x = Format.asprintf "%a" pp x in
  [ ("Z", show Z.pp (Z.from_string "-123456789012345678901234567890"), "-123456789012345678901234567890");
    ("Z2", show Z2.pp (Z.from_int 42), "42");
    ("Q", show Q.pp (Q.from_si (-6) 4), "-3/2");
    ("Q, an integer", show Q.pp (Q.from_si 6 3), "2");
    ("Q2", show Q2.pp (Q.from_si 1 3), "1/3");
    ("F", show F.pp (F.from_int 578), "5.78E2");
    ("FR at 8 bits", show FR.pp (fr_at 8 576), "5.760E2");
    ("FR at 120 bits", show FR.pp (fr_at 120 (-1)), "-1.0000000000000000000000000000000000000E0");
    ("FR, NaN", show FR.pp (FR.create ()), "@NaN@");
    ("Random", show Random.pp Random.default_state, "<Numbra.Random.randstate_t>");
    ("Creal", show Creal.pp Creal.pi, "3.14159265358979323846");
    ("Creal, 5 digits", show (Creal.pp_digits 5) (Creal.neg Creal.e), "-2.71828");
    ("Creal, in a box", Format.asprintf "[%a]" (Creal.pp_digits 0) (Creal.of_int 7), "[7.]") ]

let test_printer (got, expected) = assert_equal ~printer:Fun.id expected got

(* FR.Infix against the named functions, NaN included. *)
let test_infix _ =
  let a = FR.from_int 7 and b = FR.from_string "0.25" and nan = FR.create () in
  let same x y = FR.equal_value x y || (FR.is_nan x && FR.is_nan y) in
  List.iter
    (fun (label, x, y) -> assert_bool label (same x y))
    FR.Infix.
      [ ("+", a + b, FR.add a b); ("-", a - b, FR.sub a b); ("*", a * b, FR.mul a b); ("/", a / b, FR.div a b);
        ("**", a ** b, FR.pow a b); ("~-", -a, FR.neg a); ("~+", +a, a); ("~$", ~$3, FR.from_int 3) ];
  List.iter
    (fun (label, got, expected) -> assert_equal ~msg:label expected got)
    FR.Infix.
      [ ("7 < 0.25", a < b, false); ("0.25 < 7", b < a, true); ("7 > 0.25", a > b, true); ("7 <= 7", a <= a, true);
        ("7 >= 0.25", a >= b, true); ("7 = 7", a = FR.from_int 7, true); ("7 <> 0.25", a <> b, true);
        ("+0 = -0", FR.zero = FR.neg FR.zero, true); ("NaN = NaN", nan = nan, false); ("NaN <> NaN", nan <> nan, true);
        ("NaN < 7", nan < a, false); ("NaN >= 7", nan >= a, false); ("7 <= NaN", a <= nan, false) ]

(* Runs uncaught.exe; answers its status and standard error. *)
let run_uncaught argument =
  let err = Filename.temp_file "uncaught" ".err" in
  let status = Sys.command (Printf.sprintf "./uncaught.exe %s 2>%s" argument err) in
  let text = read_file err in
  Sys.remove err;
  (status, text)

let exception_names =
  [ ("Z.Overflow", Printexc.to_string Z.Overflow, "Numbra.Z.Overflow");
    ("Unimplemented", Printexc.to_string (Unimplemented "x"), "Numbra.Unimplemented(\"x\")");
    ("Z.Overflow uncaught", snd (run_uncaught "overflow"), "Fatal error: exception Numbra.Z.Overflow\n");
    ("Unimplemented uncaught", snd (run_uncaught "unimplemented"), "Fatal error: exception Numbra.Unimplemented(\"no such thing\")\n") ]

let () =
  run_test_tt_main
    ("release"
    >::: [ "version" >:: test_version;
           Common.table "printers" (List.map (fun (l, g, e) -> (l, (g, e))) printers) test_printer;
           "FR.Infix" >:: test_infix;
           Common.table "exception names" (List.map (fun (l, g, e) -> (l, (g, e))) exception_names) test_printer ])
