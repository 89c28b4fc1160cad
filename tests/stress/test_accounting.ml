(* The collector must know what a number holds.  Each loop makes many large
   short-lived numbers and keeps none; every one of them owns digit storage
   outside the OCaml heap, so unless the collector is told about that
   storage it runs too seldom and the process grows by gigabytes.  Each loop
   runs in a child of its own, whose peak resident size must stay under
   100 MB while the loop allocates from 130 MB (the slowest loops) to four
   gigabytes in all. *)

open OUnit2
open Numbra

let bound_mb = 100.

(* The loops of 100 000 products by one are the measure; the others need
   only allocate well over 100 MB in all, and take fewer turns. *)
let check_loop name ?(iterations = 25_000) make_operand step =
  name >:: fun _ ->
  let peak =
    Resident.peak_of (fun () ->
        let x = make_operand () in
        for _ = 1 to iterations do
          ignore (Sys.opaque_identity (step x))
        done)
  in
  if peak > bound_mb then assert_failure (Printf.sprintf "%s: peak resident size %.0f MB" name peak)

(* 10^100000: 41 KB of digits. *)
let big_z () = Z.pow_ui (Z.from_int 10) 100_000

(* Bits of a 100 000-digit number. *)
let big_prec = 332_200

let with_prec cell p f () =
  cell := p;
  f ()

let integers =
  "integers"
  >::: [ check_loop "Z.mul by one" ~iterations:100_000 big_z (fun x -> Z.mul x Z.one);
         check_loop "Z.mul_ui by one" big_z (fun x -> Z.mul_ui x 1);
         check_loop "Z.add of zero" big_z (fun x -> Z.add x Z.zero);
         check_loop "Z.neg" big_z Z.neg;
         check_loop "Z.copy" big_z Z2.copy;
         check_loop "Z.tdiv_q by one" big_z (fun x -> Z.tdiv_q x Z.one);
         check_loop "Z.mul_2exp" ~iterations:50_000 (fun () -> Z.one) (fun x -> Z.mul_2exp x 332_200);
         check_loop "Z.pow_ui" ~iterations:20_000 (fun () -> Z.from_int 2) (fun x -> Z.pow_ui x 332_200);
         check_loop "Z.ui_pow_ui" ~iterations:20_000 (fun () -> ()) (fun () -> Z.ui_pow_ui 2 332_200);
         check_loop "Z.fac_ui" ~iterations:4_000 (fun () -> ()) (fun () -> Z.fac_ui 20_000);
         check_loop "Z.fib_ui" ~iterations:4_000 (fun () -> ()) (fun () -> Z.fib_ui 500_000);
         check_loop "Z.bin_uiui" ~iterations:2_000 (fun () -> ()) (fun () -> Z.bin_uiui 100_000 50_000);
         check_loop "Z.urandomb" ~iterations:20_000 (fun () -> ()) (fun () ->
             Z.urandomb Random.default_state 332_200);
         check_loop "Z.from_string" ~iterations:2_000 (fun () -> String.make 20_000 '7') Z.from_string;
         check_loop "Z2.create then Z2.mul" big_z (fun x ->
             let d = Z2.create () in
             Z2.mul d x Z.one;
             d) ]

let rationals =
  let big_q () = Q.from_zs (big_z ()) (Z.from_int 3) in
  "rationals"
  >::: [ check_loop "Q.mul by one" ~iterations:100_000 big_q (fun x -> Q.mul x Q.one);
         check_loop "Q.add of zero" big_q (fun x -> Q.add x Q.zero);
         check_loop "Q.neg" big_q Q.neg;
         check_loop "Q.from_z" big_z Q.from_z;
         check_loop "Q.get_num" big_q Q.get_num;
         check_loop "Q.create then Q2.mul" big_q (fun x ->
             let d = Q.create () in
             Q2.mul d x Q.one;
             d) ]

let floats =
  let big_f = with_prec F.default_prec big_prec (fun () -> F.div (F.from_int 1) (F.from_int 3)) in
  "floats"
  >::: [ check_loop "F.mul by one" ~iterations:100_000 big_f (fun x -> F.mul x (F.from_int 1));
         check_loop "F.add of zero" big_f (fun x -> F.add x F.zero);
         check_loop "F.neg" big_f F.neg;
         check_loop "F.from_z" ~iterations:20_000 (with_prec F.default_prec big_prec big_z) F.from_z ]

let rounded =
  let big_fr = with_prec FR.default_prec big_prec (fun () -> FR.div (FR.from_int 1) (FR.from_int 3)) in
  let big_prec_fr f () =
    FR.default_prec := big_prec;
    f ()
  in
  "rounded floats"
  >::: [ check_loop "FR.mul by one" ~iterations:100_000 big_fr (fun x -> FR.mul x (FR.from_int 1));
         check_loop "FR.add of zero" big_fr (fun x -> FR.add x FR.zero);
         check_loop "FR.neg" big_fr FR.neg;
         check_loop "FR.from_z" ~iterations:20_000 (big_prec_fr big_z) FR.from_z ]

(* Ten million short-lived small values of each kind, fresh and in place:
   the resident size stays bounded (the bound is generous; such a loop
   peaks at a few megabytes). *)
let short_lived =
  let ten_million = 10_000_000 in
  let bounded name step = check_loop name ~iterations:ten_million (fun () -> ()) step in
  let a = Z.from_int 123_456_789 and qa = Q.from_si 22 7 in
  let fa = F.from_float 1.25 and ra = FR.from_float 1.25 in
  "ten million short-lived values"
  >::: [ bounded "Z.add" (fun () -> Z.add a a);
         bounded "Z2.create and Z2.mul" (fun () -> let d = Z2.create () in Z2.mul d a a; d);
         bounded "Q.add" (fun () -> Q.add qa qa);
         bounded "F.add" (fun () -> F.add fa fa);
         bounded "FR.add" (fun () -> FR.add ra ra) ]

let () = run_test_tt_main ("memory accounting" >::: [ integers; rationals; floats; rounded; short_lived ])
