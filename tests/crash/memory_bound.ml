(* Results too large for the process, under a small address-space limit:
   the dune action runs this under ulimit -v of 400 MB plus what the runtime
   maps at start-up (OCaml 5 reserves a few hundred megabytes of address
   space for its domains' minor heaps; 4.13 a few), and passes that limit in
   KB as the argument.  The bound on a result is half of the limit (on 4.13
   about 1.7e9 bits).  Each case runs in a child process, builds its
   operands there, and must end as its kind says:
   - [over]: Out_of_memory, raised before GMP or MPFR is called (a value
     would mean that a check let through a result above the bound);
   - [under]: a value (the checks do not refuse what fits);
   - [either]: a value or Out_of_memory (or Stack_overflow), where which one
     depends on what the process maps at the time;
   never a signal: GMP and MPFR abort the process when malloc fails. *)

open Numbra

(* A child that ends otherwise than its case allows exits with status 4,
   which the runner reports with the case's name. *)
let fail_with what =
  prerr_endline what;
  Unix._exit 4

let over f () =
  match f () with
  | _ -> fail_with "returned a value where Out_of_memory was expected"
  | exception Out_of_memory -> raise Out_of_memory
  | exception e -> fail_with ("unexpected " ^ Printexc.to_string e)

let under f () =
  match f () with _ -> () | exception e -> fail_with ("unexpected " ^ Printexc.to_string e)

let either f () =
  match f () with
  | _ -> ()
  | exception (Out_of_memory | Stack_overflow) -> raise Out_of_memory
  | exception e -> fail_with ("unexpected " ^ Printexc.to_string e)

let cases kind = List.map (fun (name, f) -> Harness.case name (kind f))

(* 3 * 2^k: k + 2 bits, built without a large intermediate. *)
let big k = Z.mul_2exp (Z.from_int 3) k

let mapped_kb = Harness.mapped_kb

(* Run with --mapped: print what a process of this program maps at start. *)
let () =
  if Array.length Sys.argv > 1 && Sys.argv.(1) = "--mapped" then begin
    print_int (mapped_kb ());
    exit 0
  end

(* The address-space limit, in KB, and the bound it sets: half of it, in
   bits. *)
let limit_kb = if Array.length Sys.argv > 1 then int_of_string Sys.argv.(1) else 400_000
let bound = limit_kb * 1024 / 2 * 8

let q_of z = Q.from_z z

let over_cases =
  cases over
    [ (* Products of operands each under the bound, results above it. *)
      ("Z.mul x x, x of 1.2e9 bits", fun () -> ignore (Z.mul (big 1_200_000_000) (big 1_200_000_000)));
      ("Z2.mul d x x, x of 1.2e9 bits", fun () -> let x = big 1_200_000_000 in Z2.mul (Z2.create ()) x x);
      ("Z2.mul x x x, x of 1.2e9 bits", fun () -> let x = big 1_200_000_000 in Z2.mul x x x);
      ("Q.mul q q, q of 1.2e9 bits", fun () -> let q = q_of (big 1_200_000_000) in ignore (Q.mul q q));
      ("Q2.mul d q q, q of 1.2e9 bits", fun () -> let q = q_of (big 1_200_000_000) in Q2.mul (Q.create ()) q q);
      ("Z.mul x x, x just over half the bound", fun () -> let x = big ((bound / 2) + 1000) in ignore (Z.mul x x));
      ("Z.mul_2exp 1 (bound + 1000)", fun () -> ignore (Z.mul_2exp Z.one (bound + 1000)));
      (* Texts longer than the bound. *)
      ("Z.to_string of 1e9 bits", fun () -> ignore (Z.to_string (big 1_000_000_000)));
      ("Z.to_string_base 2 of 1e9 bits", fun () -> ignore (Z.to_string_base 2 (big 1_000_000_000)));
      ("Q.to_string of 1e9 bits", fun () -> ignore (Q.to_string (q_of (big 1_000_000_000))));
      (* Scratch space far above the room left. *)
      ("Z.sqrt of 1.2e9 bits", fun () -> ignore (Z.sqrt (big 1_200_000_000)));
      ("Z.sqrtrem of 1.2e9 bits", fun () -> ignore (Z.sqrtrem (big 1_200_000_000)));
      ("Z.root 3 of 1.2e9 bits", fun () -> ignore (Z.root (big 1_200_000_000) 3));
      ("Z2.sqrt of 1.2e9 bits", fun () -> let x = big 1_200_000_000 in Z2.sqrt x x);
      ("Z.gcdext of two 6e8-bit integers", fun () ->
          ignore (Z.gcdext (big 600_000_000) (Z.add_ui (big 599_999_999) 1)));
      ("Z.tdiv_qr of 1.2e9 bits by 6e8 bits", fun () ->
          ignore (Z.tdiv_qr (big 1_200_000_000) (Z.add_ui (big 600_000_000) 1)));
      ("Z.powm with a 1e8-bit modulus", fun () ->
          let m = Z.add_ui (big 100_000_000) 1 in
          ignore (Z.powm (Z.from_int 3) (big 20_000) m));
      ("Z.pow_ui 3 1e9", fun () -> ignore (Z.pow_ui (Z.from_int 3) 1_000_000_000));
      ("Z.fac_ui 1e8", fun () -> ignore (Z.fac_ui 100_000_000));
      (* Floats whose storage fits but whose operations' scratch does not. *)
      ("F.mul at 1e9 bits", fun () ->
          F.default_prec := 1_000_000_000;
          let x = F.from_si 3 in
          ignore (F.mul x x));
      ("FR.mul at 1e9 bits", fun () ->
          let x = FR.Explicit.from_si 1_000_000_000 FR.Round_nearest 3 in
          ignore (FR.Explicit.mul 1_000_000_000 FR.Round_nearest x x));
      ("FR.exp at 3e7 bits", fun () ->
          ignore (FR.Explicit.exp 30_000_000 FR.Round_nearest (FR.Explicit.from_si 53 FR.Round_nearest 3)));
      ("FR.to_string_base_digits of 1e9 digits", fun () ->
          ignore (FR.to_string_base_digits FR.Round_nearest 10 1_000_000_000 (FR.from_int 3))) ]

let under_cases =
  cases under
    [ ("Z.mul_2exp 1 (bound - 1000)", fun () -> ignore (Z.mul_2exp Z.one (bound - 1000)));
      ("Z.add x x, x of 1.2e9 bits", fun () -> let x = big 1_200_000_000 in ignore (Z.add x x));
      ("Z.mul x y, x and y of 2e8 bits", fun () -> ignore (Z.mul (big 200_000_000) (big 199_999_999)));
      (* A text of 8e8 bits, half the bound, in base 2 (written in linear time). *)
      ("Z.to_string_base 2 of 1e8 bits", fun () -> ignore (Z.to_string_base 2 (big 100_000_000)));
      ("Z.to_string of 2e7 bits", fun () -> ignore (Z.to_string (big 20_000_000)));
      ("Marshal.to_string of 2e8 bits", fun () -> ignore (Marshal.to_string (big 200_000_000) []));
      ("FR.mul at 1e8 bits", fun () ->
          let x = FR.Explicit.from_si 100_000_000 FR.Round_nearest 3 in
          ignore (FR.Explicit.mul 100_000_000 FR.Round_nearest x x)) ]

(* A sum of many reals printed at many digits: its approximations grow with
   the depth of the sum and take gigabytes. *)
let sum_chain count () =
  let reals = List.init count (fun i -> Creal.of_int (i + 1)) in
  ignore (Creal.to_string (List.fold_left Creal.add Creal.zero reals) 50_000)

(* Marshalled data made by hand: [s] with every [from] replaced by [into],
   and the data length of its header (bytes 4 to 7 of the small header)
   grown as much. *)
let patched s from into =
  let b = Buffer.create (String.length s) in
  let n = String.length from in
  let i = ref 0 in
  while !i < String.length s do
    if !i + n <= String.length s && String.sub s !i n = from then (Buffer.add_string b into; i := !i + n)
    else (Buffer.add_char b s.[!i]; incr i)
  done;
  let r = Buffer.to_bytes b in
  let grown = Bytes.get_int32_be r 4 |> Int32.to_int |> ( + ) (Bytes.length r - String.length s) in
  Bytes.set_int32_be r 4 (Int32.of_int grown);
  Bytes.to_string r

(* A marshalled integer of [n] hexadecimal digits. *)
let marshalled_integer n =
  patched (Marshal.to_string (Z.from_int 0xf) []) "\000\000\000\001f"
    (let b = Bytes.make (n + 4) 'f' in
     Bytes.set_int32_be b 0 (Int32.of_int n);
     Bytes.to_string b)

(* A float of precision [prec], marshalled and read back. *)
let read_back_float prec () =
  F.default_prec := prec;
  let s = Marshal.to_string (F.from_si 1) [] in
  Gc.full_major ();
  ignore (Marshal.from_string s 0 : F.t)

let read_back_nan prec () =
  let s = Marshal.to_string (FR.Explicit.from_string prec FR.Round_nearest 16 "@NaN@") [] in
  Gc.full_major ();
  ignore (Marshal.from_string s 0 : FR.t)

(* The process filled to [margin_mb] MB under its limit (by OCaml's heap),
   then [f] run. *)
let after_ballast margin_mb f () =
  let ballast = Bytes.create ((limit_kb - mapped_kb ()) * 1024 - (margin_mb * 1024 * 1024)) in
  f ();
  ignore (Sys.opaque_identity ballast)

let either_cases =
  cases either
    [ (* GMP's own scratch, beyond the result. *)
      ("Z.fib_ui 1072156759", fun () -> ignore (Z.fib_ui 1_072_156_759));
      ("Z.lucnum 900000001", fun () -> ignore (Z.lucnum 900_000_001));
      (* These two fit under the limit, but take minutes to compute on a
         loaded machine: with 100 MB of room left they are refused (their
         scratch against the estimates is measured in tests/needs). *)
      ("Z.primorial 172686314, 100 MB left", after_ballast 100 (fun () -> ignore (Z.primorial 172_686_314)));
      ("Z.bin_ui 257276523 64319130, 100 MB left", after_ballast 100 (fun () ->
          ignore (Z.bin_ui (Z.from_int 257_276_523) 64_319_130)));
      ("Z.nextprime of 8e6 bits", fun () -> ignore (Z.nextprime (big 8_000_000)));
      ("Z.probab_prime_p of 8e6 bits", fun () -> ignore (Z.probab_prime_p (Z.add_ui (big 8_000_000) 1) 25));
      ("Z.powm of a 5.92e8-bit base", fun () ->
          ignore (Z.powm (big 592_000_000) (Z.from_int 65537) (Z.add_ui (big 1000) 1)));
      ("Z.perfect_power_p of 6e8 bits", fun () -> ignore (Z.perfect_power_p (Z.pow_ui (big 85_000_000) 7)));
      ("Z.remove of 6e8 bits", fun () -> ignore (Z.remove (Z.pow_ui (big 10_000_000) 60) (big 10_000_000)));
      ("Z.jacobi of 6e8 bits", fun () -> ignore (Z.jacobi (big 600_000_000) (Z.add_ui (big 599_999_999) 1)));
      (* Readers of marshalled data. *)
      ("Marshal.from_string of a float at 1.4e9 bits", read_back_float 1_400_000_000);
      ("Marshal.from_string of a NaN at 1.4e9 bits", read_back_nan 1_400_000_000);
      ("Marshal.from_string of a 2.5e8-digit integer", fun () ->
          ignore (Marshal.from_string (marshalled_integer 250_000_000) 0 : Z.t));
      (* After the reader's Out_of_memory, the runtime's reader and heap are
         whole: the next reading and a full collection go through. *)
      ("Marshal.from_string of a 2.5e8-digit integer, then others", fun () ->
          let big = marshalled_integer 250_000_000 in
          (try ignore (Marshal.from_string big 0 : Z.t) with Out_of_memory -> ());
          let small = Marshal.to_string [ Z.from_int 7; Z.mul_2exp Z.one 20_000 ] [] in
          Gc.full_major ();
          if Marshal.from_string small 0 <> [ Z.from_int 7; Z.mul_2exp Z.one 20_000 ] then fail_with "read wrong";
          Gc.compact ());
      (* Other code takes the room between two readings of it. *)
      ("a ballast to 18 MB under the limit, then an 800 KB product", after_ballast 18 (fun () ->
          ignore (Z.mul (big 3_200_000) (big 3_200_000))));
      ("a ballast to 18 MB under the limit, then 41 KB products", after_ballast 18 (fun () ->
          let x = big 160_000 in
          for _ = 1 to 1000 do ignore (Sys.opaque_identity (Z.mul x x)) done));
      ("Marshal.to_string of 1e9 bits", fun () -> ignore (Marshal.to_string (big 1_000_000_000) []));
      ("Z2.add d x x, x of 1.2e9 bits", fun () -> let x = big 1_200_000_000 in Z2.add (Z2.create ()) x x);
      ("Q.add of two 6e8-bit rationals", fun () ->
          ignore (Q.add (Q.from_zs Z.one (big 600_000_000)) (Q.from_zs Z.one (Z.add_ui (big 600_000_000) 1))));
      ("List.fold_left Creal.add over 130000 reals, 50000 digits", sum_chain 130_000);
      ("List.fold_left Creal.add over 400000 reals, 50000 digits", sum_chain 400_000) ]

(* Data that no writer makes: refused with Failure, reserving nothing. *)
let refused f () =
  match f () with
  | _ -> fail_with "read a value"
  | exception Failure _ -> ()
  | exception e -> fail_with ("unexpected " ^ Printexc.to_string e)

let refused_cases =
  cases refused
    [ ("Marshal.from_string of a float with precision 0xffffffff (52 bytes)", fun () ->
          F.default_prec := 64;
          let s = Marshal.to_string (F.from_si 1) [] in
          let prec = "\000\000\000\064" in
          ignore (Marshal.from_string (patched s prec "\255\255\255\255") 0 : F.t)) ]

let () =
  let failed = ref 0 in
  List.iter
    (fun (kind, cases) ->
      (* Two at a time: each child may map up to the limit. *)
      let returned, raised, died = Harness.run_cases ~jobs:2 cases in
      List.iter (fun (name, why) -> Printf.printf "FAILED %s: %s\n" name why) died;
      Printf.printf "%s: %d cases, %d returned, %d raised, %d failed\n%!" kind (List.length cases) returned raised
        (List.length died);
      failed := !failed + List.length died)
    [ ("over the bound", over_cases); ("under the bound", under_cases); ("either", either_cases);
      ("refused", refused_cases) ];
  if !failed > 0 then exit 1
