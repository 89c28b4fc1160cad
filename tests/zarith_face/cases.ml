(* Every value of Zarith's Z and Q on tables of edge and random arguments,
   one line per call: its result or the exception it raised.  The program
   is built twice, with Zarith and with numbra.zarith, and the two outputs
   must be the same (see dune). *)

let show f = try f () with e -> "raises " ^ Printexc.to_string e
let line name args f = Printf.printf "%s %s = %s\n" name args (show f)
let zs = Z.to_string
let qs = Q.to_string
let pow2 k = Z.shift_left Z.one k
let int = string_of_int
let bool = string_of_bool
let float = Printf.sprintf "%h"
let pair f (a, b) = f a ^ ", " ^ f b

(* Integers of every size and sign, edges first, then random ones of up to
   300 bits (the same in both builds: they come from OCaml's generator). *)
let integers =
  let edges =
    [ Z.zero; Z.one; Z.minus_one; Z.of_int 2; Z.of_int (-3); Z.of_int 10; Z.of_int 255; Z.of_int max_int;
      Z.of_int min_int; Z.succ (Z.of_int max_int); Z.pred (Z.of_int min_int); pow2 31; Z.neg (pow2 31); pow2 32;
      pow2 62; pow2 63; Z.neg (pow2 63); Z.pred (pow2 64); pow2 64; Z.neg (pow2 64); Z.succ (pow2 120);
      Z.neg (Z.pred (pow2 300)); Z.of_string "123456789012345678901234567890" ]
  in
  let state = Random.State.make [| 2012 |] in
  let random () =
    let digits = String.init (1 + Random.State.int state 75) (fun _ -> "0123456789abcdef".[Random.State.int state 16]) in
    (if Random.State.bool state then "-0x" else "0x") ^ digits
  in
  edges @ List.init 40 (fun _ -> Z.of_string (random ()))

let small = [ 0; 1; 2; 3; 7; 31; 32; 33; 63; 64; 65; 100; -1; -5 ]
let nonzero = List.filter (fun x -> Z.sign x <> 0) integers
let some n l = List.filteri (fun i _ -> i < n) l

let unary name show_result f = List.iter (fun x -> line name (zs x) (fun () -> show_result (f x))) integers

let binary name show_result f =
  List.iter (fun a -> List.iter (fun b -> line name (zs a ^ " " ^ zs b) (fun () -> show_result (f a b))) (some 30 integers)) (some 30 integers)

let with_int name show_result f =
  List.iter (fun x -> List.iter (fun n -> line name (zs x ^ " " ^ int n) (fun () -> show_result (f x n))) small) (some 30 integers)

let of_int name f = List.iter (fun n -> line name (int n) (fun () -> zs (f n))) (small @ [ 50; 200 ])

let integer_texts =
  [ ""; "-"; "+"; "0"; "-0"; "12"; "+12"; "-12"; "0x"; "-0x"; "0x1f"; "0X1F"; "0xfF"; "0o17"; "0O17"; "0b101"; "0B101";
    "010"; "1_000"; "1_"; "1__2"; "_1"; "0x_1"; "-_1"; " 1"; "1 "; "0b102"; "0o8"; "0xg"; "+-1"; "--1"; "1e3"; "1.0";
    "123456789012345678901234567890123456789"; "-0x123456789abcdef0123456789"; "\0001"; "1\000" ]

let integer_text_functions () =
  List.iter (fun s -> line "Z.of_string" (String.escaped s) (fun () -> zs (Z.of_string s))) integer_texts;
  List.iter
    (fun base ->
      List.iter
        (fun s -> line "Z.of_string_base" (int base ^ " " ^ String.escaped s) (fun () -> zs (Z.of_string_base base s)))
        [ "10"; "-10"; "+ff"; "FF"; "0x10"; "0b1"; "1_1"; "z"; "" ])
    [ 0; 1; 2; 8; 10; 16; 17; 36; -2 ];
  List.iter
    (fun (pos, len) ->
      line "Z.of_substring" (Printf.sprintf "\"xx-12yy\" %d %d" pos len) (fun () -> zs (Z.of_substring "xx-12yy" ~pos ~len));
      line "Z.of_substring_base" (Printf.sprintf "16 \"xx-12yy\" %d %d" pos len) (fun () ->
          zs (Z.of_substring_base 16 "xx-12yy" ~pos ~len)))
    [ (2, 3); (3, 2); (0, 0); (7, 0); (5, 3); (-1, 2); (2, -1); (0, 8) ];
  List.iter
    (fun fmt ->
      List.iter (fun x -> line "Z.format" (String.escaped fmt ^ " " ^ zs x) (fun () -> Z.format fmt x))
        [ Z.zero; Z.of_int 255; Z.of_int (-255); pow2 70 ])
    [ "%d"; "%i"; "%u"; "%x"; "%X"; "%o"; "%b"; "%#x"; "%#X"; "%#o"; "%#b"; "%#d"; "%10d"; "%-10d"; "%010d"; "%+d"; "% d";
      "%+ d"; "% +d"; "%#010x"; "%-#10x"; "%+010d"; "%0-10d"; "%-010x"; "%   5d"; "%dd"; "%%d"; "d"; "x"; ""; "%"; "%5";
      "%05"; "%q"; "%08.3d"; "abc%dxyz"; "%#-+012o"; "%40X" ]

let conversions () =
  unary "Z.to_int" int Z.to_int;
  unary "Z.to_int32" Int32.to_string Z.to_int32;
  unary "Z.to_int64" Int64.to_string Z.to_int64;
  unary "Z.to_nativeint" Nativeint.to_string Z.to_nativeint;
  unary "Z.fits_int" bool Z.fits_int;
  unary "Z.fits_int32" bool Z.fits_int32;
  unary "Z.fits_int64" bool Z.fits_int64;
  unary "Z.fits_nativeint" bool Z.fits_nativeint;
  unary "Z.to_string" Fun.id Z.to_string;
  unary "Z.size" int Z.size;
  unary "Z.to_bits" String.escaped Z.to_bits;
  unary "Z.of_bits.to_bits" zs (fun x -> Z.of_bits (Z.to_bits x));
  List.iter (fun s -> line "Z.of_bits" (String.escaped s) (fun () -> zs (Z.of_bits s))) [ ""; "\001"; "\000\001"; "\255\255\255\255\255\255\255\255\255" ];
  List.iter
    (fun n -> line "Z.of_int/32/64/native" (int n) (fun () -> String.concat " " (List.map zs [ Z.of_int n; Z.of_int32 (Int32.of_int n); Z.of_int64 (Int64.of_int n); Z.of_nativeint (Nativeint.of_int n) ])))
    [ 0; -1; max_int; min_int; 1 lsl 40 ];
  List.iter (fun n -> line "Z.of_int64" (Int64.to_string n) (fun () -> zs (Z.of_int64 n))) [ Int64.max_int; Int64.min_int ];
  List.iter (fun n -> line "Z.of_int32" (Int32.to_string n) (fun () -> zs (Z.of_int32 n))) [ Int32.max_int; Int32.min_int ];
  List.iter
    (fun f -> line "Z.of_float" (float f) (fun () -> zs (Z.of_float f)))
    [ 0.0; -0.0; 0.5; -0.5; 1.5; -2.5; 1e30; -1e300; 4.5e15; ldexp 1.0 63; ldexp 1.0 62; nan; infinity; neg_infinity; 5e-324 ]

let arithmetic () =
  unary "Z.succ" zs Z.succ;
  unary "Z.pred" zs Z.pred;
  unary "Z.abs" zs Z.abs;
  unary "Z.neg" zs Z.neg;
  unary "Z.lognot" zs Z.lognot;
  unary "Z.numbits" int Z.numbits;
  unary "Z.trailing_zeros" int Z.trailing_zeros;
  unary "Z.popcount" int Z.popcount;
  unary "Z.sign" int Z.sign;
  unary "Z.is_even" bool Z.is_even;
  unary "Z.is_odd" bool Z.is_odd;
  unary "Z.sqrt" zs Z.sqrt;
  unary "Z.sqrt_rem" (pair zs) Z.sqrt_rem;
  unary "Z.perfect_power" bool Z.perfect_power;
  unary "Z.perfect_square" bool Z.perfect_square;
  unary "Z.log2" int Z.log2;
  unary "Z.log2up" int Z.log2up;
  unary "Z.nextprime" zs (fun x -> Z.nextprime (Z.extract x 0 80));
  unary "Z.probab_prime.nextprime" int (fun x -> Z.probab_prime (Z.nextprime (Z.extract x 0 64)) 25);
  unary "Z.probab_prime" int (fun x -> Z.probab_prime x 25);
  unary "Z.( ~- ) ( ~+ ) ( ~! )" zs (fun x -> Z.(~-(~+(~!x))));
  binary "Z.add" zs Z.add;
  binary "Z.sub" zs Z.sub;
  binary "Z.mul" zs Z.mul;
  binary "Z.div" zs Z.div;
  binary "Z.rem" zs Z.rem;
  binary "Z.div_rem" (pair zs) Z.div_rem;
  binary "Z.cdiv" zs Z.cdiv;
  binary "Z.fdiv" zs Z.fdiv;
  binary "Z.ediv_rem" (pair zs) Z.ediv_rem;
  binary "Z.ediv" zs Z.ediv;
  binary "Z.erem" zs Z.erem;
  binary "Z.divexact" zs (fun a b -> Z.divexact (Z.mul a b) b);
  binary "Z.divisible" bool Z.divisible;
  binary "Z.congruent" bool (fun a b -> Z.congruent a b (Z.of_int 12));
  binary "Z.congruent0" bool (fun a b -> Z.congruent a b Z.zero);
  binary "Z.logand" zs Z.logand;
  binary "Z.logor" zs Z.logor;
  binary "Z.logxor" zs Z.logxor;
  binary "Z.hamdist" int Z.hamdist;
  binary "Z.compare" int Z.compare;
  binary "Z.equal leq geq lt gt" Fun.id (fun a b -> String.concat " " (List.map bool [ Z.equal a b; Z.leq a b; Z.geq a b; Z.lt a b; Z.gt a b ]));
  binary "Z.min max" (pair zs) (fun a b -> (Z.min a b, Z.max a b));
  binary "Z.gcd" zs Z.gcd;
  binary "Z.gcdext" Fun.id (fun a b -> let g, s, t = Z.gcdext a b in String.concat ", " (List.map zs [ g; s; t ]));
  binary "Z.lcm" zs Z.lcm;
  binary "Z.invert" zs Z.invert;
  binary "Z.powm" zs (fun a b -> Z.powm a (Z.extract b 0 20) (Z.of_string "1000000007"));
  binary "Z.powm neg" zs (fun a b -> Z.powm a (Z.neg (Z.extract b 0 8)) (Z.succ (Z.abs a)));
  unary "Z.powm m" zs (fun m -> Z.powm (Z.of_int 3) (Z.of_int 5) m);
  binary "Z.powm_sec" zs (fun a b -> Z.powm_sec a (Z.extract b 0 20) (Z.of_int 1000003));
  unary "Z.powm_sec m" zs (fun m -> Z.powm_sec (Z.of_int 3) (Z.of_int 5) m);
  binary "Z.jacobi" int (fun a b -> Z.jacobi a (Z.logor b Z.one));
  binary "Z.legendre" int (fun a _ -> Z.legendre a (Z.of_int 1000003));
  binary "Z.kronecker" int Z.kronecker;
  (* Zarith stops the process on a factor 0 *)
  binary "Z.remove" (fun (r, n) -> zs r ^ " " ^ int n) (fun a b -> if Z.sign b = 0 then (a, 0) else Z.remove (Z.mul a (Z.pow b 3)) b);
  binary "Z.operators" zs (fun a b ->
      Z.(((a + b) * a) - (b / ~$7) + (a /> ~$3) - (b /< ~$5) + (a mod ~$11) + (a land b) + (a lor b) + (a lxor b)
         + (a lsl 3) + (b asr 2) + (a ** 2) + ((a * b) /| b)));
  binary "Z.operators /" zs (fun a b -> Z.(a / b + (a mod b) + (a /> b) + (a /< b)));
  binary "Z.Compare" Fun.id (fun a b -> Z.Compare.(String.concat " " (List.map bool [ a = b; a < b; a > b; a <= b; a >= b; a <> b ])));
  with_int "Z.shift_left" zs Z.shift_left;
  with_int "Z.shift_right" zs Z.shift_right;
  with_int "Z.shift_right_trunc" zs Z.shift_right_trunc;
  with_int "Z.testbit" bool Z.testbit;
  with_int "Z.pow" zs Z.pow;
  with_int "Z.root" zs Z.root;
  with_int "Z.rootrem" (pair zs) Z.rootrem;
  with_int "Z.bin" zs (fun x k -> Z.bin (Z.extract x 0 10) k);
  with_int "Z.extract" zs (fun x off -> Z.extract x off 37);
  with_int "Z.extract len" zs (fun x len -> Z.extract x 5 len);
  with_int "Z.signed_extract" zs (fun x off -> Z.signed_extract x off 37);
  with_int "Z.signed_extract len" zs (fun x len -> Z.signed_extract x 5 len);
  with_int "Z.( lsl ) ( asr ) ( ** )" zs (fun x n -> Z.((x lsl n) + (x asr n) + (x ** n)));
  of_int "Z.fac" Z.fac;
  of_int "Z.fac2" Z.fac2;
  of_int "Z.primorial" Z.primorial;
  of_int "Z.fib" Z.fib;
  of_int "Z.lucnum" Z.lucnum;
  of_int "Z.~$" Z.( ~$ );
  List.iter (fun n -> List.iter (fun m -> line "Z.facM" (int n ^ " " ^ int m) (fun () -> zs (Z.facM n m))) [ 0; 1; 2; 3; 4; 7; 100; -1 ]) [ 0; 1; 2; 3; 7; 30; 101; -1 ];
  line "Z constants" "" (fun () -> String.concat " " (List.map zs [ Z.zero; Z.one; Z.minus_one ]))

(* Conversions to floats, in every rounding mode of the processor. *)
let floats () =
  let rationals =
    List.concat_map
      (fun (a, b) -> [ Q.make a b; Q.make (Z.shift_left a 900) b; Q.make a (Z.shift_left b 1000); Q.make a (Z.shift_left b 1100) ])
      (List.combine (some 25 integers) (List.rev (some 25 integers)))
  in
  let tie k = Z.add (pow2 k) (pow2 (k - 53)) in
  let near = [ tie 60; Z.succ (tie 60); Z.neg (tie 60); Z.sub (pow2 1024) (pow2 970); Z.pred (Z.sub (pow2 1024) (pow2 970)); Z.neg (pow2 1030) ] in
  List.iter
    (fun mode ->
      let name = Rounding_mode.name mode in
      ignore
        (Rounding_mode.under mode (fun () ->
             List.iter (fun x -> line ("Z.to_float " ^ name) (zs x) (fun () -> float (Z.to_float x))) (integers @ near);
             List.iter (fun x -> line ("Z.round_to_float " ^ name) (zs x) (fun () -> float (Z.round_to_float x false) ^ " " ^ float (Z.round_to_float x true))) integers;
             List.iter (fun q -> line ("Q.to_float " ^ name) (qs q) (fun () -> float (Q.to_float q))) (rationals @ [ Q.inf; Q.minus_inf; Q.undef; Q.zero ]))))
    Rounding_mode.all

let printers () =
  let x = Z.of_string "-1234567890123456789012" and q = Q.of_ints 22 (-7) in
  Z.print x;
  Q.print q;
  Z.output stdout x;
  Q.output stdout Q.minus_inf;
  let b = Buffer.create 16 in
  Z.bprint b x;
  Q.bprint b q;
  Printf.printf "\nsprint %s %s %s\n" (Printf.sprintf "%a" Z.sprint x) (Printf.sprintf "%a" Q.sprint q) (Buffer.contents b);
  Format.printf "pp_print %a %a %a@." Z.pp_print x Q.pp_print q Q.pp_print Q.undef;
  Printf.printf "version %s\n" Z.version

(* Rationals: the infinities and undef, and reals of every size. *)
let rationals =
  [ Q.undef; Q.minus_inf; Q.inf; Q.zero; Q.one; Q.minus_one; Q.of_ints 1 3; Q.of_ints (-22) 7; Q.of_ints 3 (-6);
    Q.make (pow2 100) (Z.of_int 3); Q.make (Z.of_int (-5)) (pow2 70); Q.of_int max_int; Q.of_bigint (pow2 70) ]

let rational_texts =
  [ ""; "-"; "+"; "."; "e3"; "e"; "-e"; "inf"; "+inf"; "-inf"; "undef"; "Inf"; " inf"; "nan"; "1/0"; "-1/0"; "0/0"; "-0/0";
    "1/"; "/2"; "2/-4"; "-2/-4"; "1/2/3"; "1.5/2"; "1/2.5"; "1e2/3"; "3/ 4"; "1/0x10"; "-inf/1"; "12.34e0_3"; "12.34e03_";
    "._001"; "1e3_"; "0x1p1_0"; "1.5"; "0x1.8p4"; "1.e2"; "1e+2"; "1e-2"; "1E2"; "0x1P-2"; "0X1P2"; "0x1.8P-1"; "0b101";
    "0o17"; "0o17.5"; "0b1.1"; "0o17e2"; "1_000.000_1"; "1e"; "1e+"; "0x.8"; "0x1e3"; "0x1e"; "1.2.3"; "._."; "1e99999999999999999999";
    "0e99999999999999999999"; "-0"; "0x"; "0xp3"; "0x.p1"; "0x1p"; "1p3"; "_1"; "1._2"; "1_.2"; "1e_3"; "1e-_3"; "1e+_2";
    "0x_1p1"; "0x_"; "_.1"; "._"; "_"; "1e0x10"; "1e0b11"; "0x1p0x10"; "1.2e3.4"; "1ee3"; "1e3e3"; "--1"; "+-1"; "-+1";
    "0x-1"; "1._"; "1e2_"; "1_e2"; "1._e2"; "0b"; "0o"; "-.5"; "+.5"; "1_0.0_1e1_0"; "0x1_0.0_1p1_0"; "0xA.Bp-1";
    "123456789.123456789e-30"; "0x1.fffffffffffff8p1023" ]

let rational_functions () =
  List.iter (fun s -> line "Q.of_string" (String.escaped s) (fun () -> qs (Q.of_string s))) rational_texts;
  let each name show_result f = List.iter (fun q -> line name (qs q) (fun () -> show_result (f q))) rationals in
  let each2 name show_result f =
    List.iter (fun a -> List.iter (fun b -> line name (qs a ^ " " ^ qs b) (fun () -> show_result (f a b))) rationals) rationals
  in
  let kind k = match k with Q.ZERO -> "ZERO" | INF -> "INF" | MINF -> "MINF" | UNDEF -> "UNDEF" | NZERO -> "NZERO" in
  each "Q.num den" (pair zs) (fun q -> (Q.num q, q.Q.den));
  each "Q.classify" kind Q.classify;
  each "Q.is_real" bool Q.is_real;
  each "Q.sign" int Q.sign;
  each "Q.neg" qs Q.neg;
  each "Q.abs" qs Q.abs;
  each "Q.inv" qs Q.inv;
  each "Q.to_bigint" zs Q.to_bigint;
  each "Q.to_int" int Q.to_int;
  each "Q.to_int32" Int32.to_string Q.to_int32;
  each "Q.to_int64" Int64.to_string Q.to_int64;
  each "Q.to_nativeint" Nativeint.to_string Q.to_nativeint;
  each "Q.mul_2exp" qs (fun q -> Q.mul_2exp q 3);
  each "Q.div_2exp" qs (fun q -> Q.div_2exp q 3);
  each "Q.mul_2exp -1" qs (fun q -> Q.mul_2exp q (-1));
  each "Q.div_2exp -1" qs (fun q -> Q.div_2exp q (-1));
  each "Q.( lsl ) ( asr ) ( ~- ) ( ~+ )" qs (fun q -> Q.(~-(~+((q lsl 2) asr 5))));
  each2 "Q.add" qs Q.add;
  each2 "Q.sub" qs Q.sub;
  each2 "Q.mul" qs Q.mul;
  each2 "Q.div" qs Q.div;
  each2 "Q.compare" int Q.compare;
  each2 "Q.equal leq geq lt gt" Fun.id (fun a b -> String.concat " " (List.map bool [ Q.equal a b; Q.leq a b; Q.geq a b; Q.lt a b; Q.gt a b ]));
  each2 "Q.min max" (pair qs) (fun a b -> (Q.min a b, Q.max a b));
  each2 "Q.operators" qs (fun a b -> Q.((a + b) * a - (b / a)));
  each2 "Q.comparisons" Fun.id (fun a b -> Q.(String.concat " " (List.map bool [ a = b; a < b; a > b; a <= b; a >= b; a <> b ])));
  List.iter
    (fun (n, d) ->
      line "Q.of_ints //" (int n ^ " " ^ int d) (fun () -> qs (Q.of_ints n d) ^ " " ^ qs Q.(n // d));
      line "Q.make ///" (int n ^ " " ^ int d) (fun () -> qs (Q.make (Z.of_int n) (Z.of_int d)) ^ " " ^ qs Q.(Z.of_int n /// Z.of_int d)))
    [ (22, -7); (-22, 7); (6, -4); (0, -5); (min_int, -1); (max_int, min_int); (1, 0); (-3, 0); (0, 0) ];
  List.iter
    (fun n -> line "Q.of_int/32/64/native/~$ ~$$" (int n) (fun () -> String.concat " " (List.map qs Q.[ of_int n; of_int32 (Int32.of_int n); of_int64 (Int64.of_int n); of_nativeint (Nativeint.of_int n); ~$n; ~$$(Z.of_int n) ])))
    [ 0; -1; 1 lsl 40; max_int ];
  List.iter
    (fun f -> line "Q.of_float" (float f) (fun () -> qs (Q.of_float f)))
    [ 0.0; -0.0; 0.1; -1.5; 1e300; 5e-324; nan; infinity; neg_infinity ];
  line "Q constants" "" (fun () -> String.concat " " (List.map qs Q.[ zero; one; minus_one; inf; minus_inf; undef ]))

let () =
  integer_text_functions ();
  conversions ();
  arithmetic ();
  floats ();
  rational_functions ();
  printers ()
