(* An RSA-style round trip with modular arithmetic: key generation,
   encryption and decryption of a short message, and a signature check.

   Usage: rsa [--seed N] [BITS] [MESSAGE]   (512-bit primes and a fixed
   message by default).

   The generator is seeded from the operating system, so every run makes
   new keys.  With --seed N it is seeded from N instead and the same keys
   come out on every run: such keys are for demonstration only, since
   anyone who knows N can make them again.  (Nor is GMP's linear
   congruential generator a cryptographic one, however it is seeded.) *)

open Numbra

(* A random prime of exactly [bits] bits: a random odd number with its top
   bit set, moved to the next prime (which may, rarely, need one bit more,
   in which case we draw again). *)
let rec random_prime state bits =
  let top = Z.mul_2exp Z.one (bits - 1) in
  let candidate = Z.logior (Z.urandomb state bits) (Z.logior top Z.one) in
  let p = Z.nextprime candidate in
  if Z.compare p (Z.mul_2exp Z.one bits) < 0 then p
  else random_prime state bits

(* The message as an integer: a marker byte 1 followed by the message's
   bytes, read as a base-256 number (the marker keeps leading NUL bytes). *)
let z_of_text text =
  String.fold_left (fun z c -> Z.add_ui (Z.mul_ui z 256) (Char.code c)) Z.one text

let text_of_z z =
  let rec bytes z acc =
    if Z.compare_si z 1 <= 0 then acc
    else bytes (Z.tdiv_q_ui z 256) (String.make 1 (Char.chr (Z.tdiv_ui z 256)) :: acc)
  in
  String.concat "" (bytes z [])

let () =
  let usage () =
    prerr_endline "usage: rsa [--seed N] [BITS] [MESSAGE]   (BITS from 16 to 100000)";
    exit 2
  in
  let seed, args =
    match List.tl (Array.to_list Sys.argv) with
    | "--seed" :: n :: rest -> (
        match int_of_string_opt n with Some n -> (Some n, rest) | None -> usage ())
    | "--seed" :: [] -> usage ()
    | args -> (None, args)
  in
  let bits, message =
    let bits_of text =
      match int_of_string_opt text with
      | Some b when b >= 16 && b <= 100_000 -> b
      | _ -> usage ()
    in
    match args with
    | [] -> (512, "Attack at dawn, exactly.")
    | [ bits ] -> (bits_of bits, "Attack at dawn, exactly.")
    | [ bits; message ] -> (bits_of bits, message)
    | _ -> usage ()
  in
  (* Numbra's Random, which [open Numbra] puts in place of the standard
     library's. *)
  let state = Random.randinit (Random.Linear_congruential 128) in
  (match seed with
   | Some n ->
       Random.seed state n;
       prerr_endline "rsa: keys from a fixed seed are for demonstration only"
   | None -> Random.self_init state);
  Progress.start "rsa";
  Progress.step (Printf.sprintf "drawing two primes of %d bits" bits);
  let e = Z.from_int 65537 in
  (* Draw primes until e is invertible modulo (p - 1)(q - 1). *)
  let rec keys () =
    let p = random_prime state bits in
    let q = random_prime state bits in
    let phi = Z.mul (Z.pred p) (Z.pred q) in
    match Z.invert e phi with
    | Some d when Z.compare p q <> 0 -> (p, q, d)
    | _ -> keys ()
  in
  let p, q, d = keys () in
  Progress.finish ();
  let n = Z.mul p q in
  Printf.printf "p = %a\nq = %a\nn = %a\ne = %a\nd = %a\n" Z.output p Z.output q
    Z.output n Z.output e Z.output d;
  let m = z_of_text message in
  if Z.compare m n >= 0 then begin
    prerr_endline "rsa: the message is too long for this key size";
    exit 2
  end;
  let c = Z.powm m e n in
  let decrypted = text_of_z (Z.powm c d n) in
  Printf.printf "message   = %S\nencrypted = %a\ndecrypted = %S\n" message
    Z.output c decrypted;
  (* A signature is the message raised to d; anyone holding (n, e) checks it. *)
  let signature = Z.powm m d n in
  let verified = Z.equal (Z.powm signature e n) m in
  Printf.printf "signature = %a\n" Z.output signature;
  Printf.printf "round trip: %s\nsignature check: %s\n"
    (if decrypted = message then "ok" else "FAILED")
    (if verified then "ok" else "FAILED");
  if decrypted <> message || not verified then exit 1
