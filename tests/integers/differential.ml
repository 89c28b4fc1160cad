(* Differential tests against Zarith: every operation of [Z] that Zarith also
   has, on integers around 0, around limb boundaries and with thousands of
   digits, both signs; and the in-place forms of [Z2] into a used
   destination and into a destination that is also an operand. *)

open Support
module Gen = QCheck.Gen

(* ------------------------------------------------------------------------ *)
(* Generators (of Zarith values, converted at the point of use). *)

let random_bits bits = Gen.map Zarith.of_bits (Gen.string_size ~gen:Gen.char (Gen.return ((bits + 7) / 8)))

(* 2^(64 k) + d: a carry or borrow across whole limbs; also the edges of
   the host integer's range. *)
let near_limb_boundary =
  Gen.(
    map2 (fun k d -> Zarith.add (pow2 k) (Zarith.of_int d))
      (oneofl [ 62; 63; 64; 128; 192; 256 ])
      (int_range (-3) 3))

(* Long runs of ones and zeros: 2^a - 2^b. *)
let bit_runs = Gen.(map2 (fun a b -> Zarith.sub (pow2 (max a b)) (pow2 (min a b))) (int_bound 700) (int_bound 700))
let powers = Gen.(map2 Zarith.pow (map Zarith.of_int (int_range 2 100_000)) (int_range 2 7))

let magnitude =
  Gen.frequency
    [
      (3, Gen.map Zarith.of_int (Gen.int_bound 1000));
      (3, near_limb_boundary);
      (2, Gen.(int_range 1 1200 >>= random_bits));
      (1, Gen.(int_range 3_000 12_000 >>= random_bits));
      (1, bit_runs);
      (1, powers);
    ]

let integer = Gen.map2 (fun negative m -> if negative then Zarith.neg m else m) Gen.bool magnitude

(* Host integers as [_ui] operands: small, the edges, words of any bits. *)
let word =
  Gen.frequency
    [
      (3, Gen.int_bound 100);
      (2, Gen.oneofl [ -1; -2; min_int; max_int; 1 lsl 32; (1 lsl 32) - 1; (1 lsl 32) + 1; 1 lsl 62 ]);
      (2, Gen.int);
    ]

let shift = Gen.(frequency [ (3, int_bound 200); (1, map (fun k -> 64 * k) (int_bound 4)); (1, int_range 1000 20_000) ])

let print_z = Zarith.to_string
let arb_z = QCheck.make ~print:print_z integer
let arb_zz = QCheck.make ~print:QCheck.Print.(pair print_z print_z) (Gen.pair integer integer)
let arb_zzz = QCheck.make ~print:QCheck.Print.(triple print_z print_z print_z) (Gen.triple integer integer integer)

(* ------------------------------------------------------------------------ *)
(* Checks. *)

let fail op what expected actual =
  QCheck.Test.fail_reportf "%s (%s): expected %s, got %s" op what
    (String.concat ", " (List.map Zarith.to_string expected))
    (String.concat ", " (List.map Zarith.to_string actual))

let agree op what expected actual = if not (List.equal Zarith.equal expected actual) then fail op what expected actual

(* A destination that already holds a large value of its own, alternately
   with its limbs inside its block and with GMP storage (as a value read
   from marshalled data has). *)
let used_destination =
  let calls = ref 0 in
  fun () ->
    incr calls;
    let d = of_zarith (Zarith.neg (Zarith.add (pow2 4000) (Zarith.of_int 7))) in
    if !calls land 1 = 0 then d else (Marshal.from_string (Marshal.to_string d []) 0 : NZ.t)

let same_operand op what before x = agree op what [ before ] [ to_zarith x ]
let ints = List.map Zarith.of_int
let bools = List.map (fun b -> Zarith.of_int (Bool.to_int b))
let sign n = compare n 0

(* The second operand of an operation: another integer, a host integer with
   the generator of its values, or none.  [Zarith.t] and [int] are its
   oracle's form, [NZ.t] and [int] ours. *)
type ('o, 'n) second =
  | Integer : (Zarith.t, NZ.t) second
  | Host : int Gen.t -> (int, int) second
  | Nothing : (unit, unit) second

(* An operation on an integer and a second operand.  [prepare] maps the
   generated operands into the operation's domain, [valid] keeps only inputs
   inside it.  The in-place form is tried into a used destination, into
   each integer operand, and (when the operation allows it) into both at
   once. *)
type ('o, 'n) op = {
  name : string;
  second : ('o, 'n) second;
  fresh : NZ.t -> 'n -> Zarith.t list;
  oracle : Zarith.t -> 'o -> Zarith.t list;
  in_place : (NZ.t -> NZ.t -> 'n -> unit) option;
  valid : Zarith.t -> 'o -> bool;
  prepare : Zarith.t -> 'o -> Zarith.t * 'o;
}

let op second ?in_place ?(valid = fun _ _ -> true) ?(prepare = fun a b -> (a, b)) name fresh oracle =
  { name; second; fresh; oracle; in_place; valid; prepare }

(* Operations on two integers. *)
let binary = op Integer

let one f a b = [ f a b ]
let nonzero_divisor _ b = not (Zarith.equal b Zarith.zero)

let check (type o n) (op : (o, n) op) (a, b) =
  let a, (b : o) = op.prepare a b in
  QCheck.assume (op.valid a b);
  let expected = op.oracle a b in
  let x = of_zarith a in
  let y : n = match op.second with Integer -> of_zarith b | Host _ -> b | Nothing -> () in
  let two = match op.second with Integer -> true | Host _ | Nothing -> false in
  agree op.name "fresh" expected (op.fresh x y);
  same_operand op.name (if two then "first operand kept" else "operand kept") a x;
  (match op.second with Integer -> same_operand op.name "second operand kept" b y | Host _ | Nothing -> ());
  (match op.in_place with
  | None -> ()
  | Some f -> (
      let expected = [ List.hd expected ] in
      let d = used_destination () in
      f d x y;
      agree op.name "in place" expected [ to_zarith d ];
      let d = NZ2.copy x in
      f d d y;
      agree op.name (if two then "dest = first" else "dest = operand") expected [ to_zarith d ];
      match op.second with
      | Integer ->
          let d = NZ2.copy y in
          f d x d;
          agree op.name "dest = second" expected [ to_zarith d ];
          if op.valid a a then begin
            let d = NZ2.copy x in
            f d d d;
            agree op.name "dest = both" [ List.hd (op.oracle a a) ] [ to_zarith d ]
          end
      | Host _ | Nothing -> ()));
  true

(* Quotient and remainder of a rounding, from the quotient alone. *)
let with_remainder quotient a b =
  let q = quotient a b in
  [ q; Zarith.sub a (Zarith.mul q b) ]

let z1 f x y = [ to_zarith (f x y) ]
let z2 f x y = let q, r = f x y in [ to_zarith q; to_zarith r ]

(* The inverse from the extended gcd, in 0 .. |m| - 1. *)
let inverse a m =
  let g, s, _ = Zarith.gcdext a m in
  if Zarith.equal g Zarith.one then [ Zarith.erem s m ] else []

(* Every factor [f] divided out of [a], and how many.  (Zarith's own
   [remove] returns wrong results under a small minor heap.) *)
let remove a f =
  let rec strip a n = if Zarith.divisible a f then strip (Zarith.divexact a f) (n + 1) else (a, n) in
  if Zarith.equal a Zarith.zero then (a, 0) else strip a 0

(* Two negative integers differ where their complements do. *)
let hamming a b =
  if (Zarith.sign a < 0) <> (Zarith.sign b < 0) then -1
  else if Zarith.sign a < 0 then Zarith.hamdist (Zarith.lognot a) (Zarith.lognot b)
  else Zarith.hamdist a b

let binaries =
  [
    binary "add" (z1 NZ.add) (one Zarith.add) ~in_place:NZ2.add;
    binary "sub" (z1 NZ.sub) (one Zarith.sub) ~in_place:NZ2.sub;
    binary "mul" (z1 NZ.mul) (one Zarith.mul) ~in_place:NZ2.mul;
    binary "tdiv_qr" (z2 NZ.tdiv_qr) (with_remainder Zarith.div) ~valid:nonzero_divisor;
    binary "cdiv_qr" (z2 NZ.cdiv_qr) (with_remainder Zarith.cdiv) ~valid:nonzero_divisor;
    binary "fdiv_qr" (z2 NZ.fdiv_qr) (with_remainder Zarith.fdiv) ~valid:nonzero_divisor;
    binary "tdiv_q" (z1 NZ.tdiv_q) (one Zarith.div) ~in_place:NZ2.tdiv_q ~valid:nonzero_divisor;
    binary "cdiv_q" (z1 NZ.cdiv_q) (one Zarith.cdiv) ~in_place:NZ2.cdiv_q ~valid:nonzero_divisor;
    binary "fdiv_q" (z1 NZ.fdiv_q) (one Zarith.fdiv) ~in_place:NZ2.fdiv_q ~valid:nonzero_divisor;
    binary "tdiv_r" (z1 NZ.tdiv_r) (one Zarith.rem) ~in_place:NZ2.tdiv_r ~valid:nonzero_divisor;
    binary "cdiv_r" (z1 NZ.cdiv_r) (fun a b -> List.tl (with_remainder Zarith.cdiv a b)) ~in_place:NZ2.cdiv_r
      ~valid:nonzero_divisor;
    binary "fdiv_r" (z1 NZ.fdiv_r) (fun a b -> List.tl (with_remainder Zarith.fdiv a b)) ~in_place:NZ2.fdiv_r
      ~valid:nonzero_divisor;
    binary "mod" (z1 NZ.( mod )) (one Zarith.erem) ~in_place:NZ2.( mod ) ~valid:nonzero_divisor;
    binary "divexact" (z1 NZ.divexact) (one Zarith.divexact) ~in_place:NZ2.divexact ~valid:nonzero_divisor
      ~prepare:(fun a b -> (Zarith.mul a b, b));
    binary "gcd" (z1 NZ.gcd) (one Zarith.gcd) ~in_place:NZ2.gcd;
    binary "lcm" (z1 NZ.lcm) (one Zarith.lcm) ~in_place:NZ2.lcm;
    binary "gcdext"
      (fun x y ->
        let g, s, t = NZ.gcdext x y in
        [ to_zarith g; to_zarith (NZ.add (NZ.mul x s) (NZ.mul y t)) ])
      (fun a b -> let g = Zarith.gcd a b in [ g; g ]);
    binary "invert"
      (fun x m -> match NZ.invert x m with None -> [] | Some i -> [ to_zarith i ])
      inverse ~valid:nonzero_divisor;
    binary "logand" (z1 NZ.logand) (one Zarith.logand) ~in_place:NZ2.logand;
    binary "logior" (z1 NZ.logior) (one Zarith.logor) ~in_place:NZ2.logior;
    binary "logxor" (z1 NZ.logxor) (one Zarith.logxor) ~in_place:NZ2.logxor;
    binary "hamdist" (fun x y -> ints [ NZ.hamdist x y ]) (fun a b -> ints [ hamming a b ]);
    binary "compare"
      (fun x y -> ints [ sign (NZ.compare x y); sign (compare x y); Bool.to_int (NZ.equal x y) ])
      (fun a b -> ints [ Zarith.compare a b; Zarith.compare a b; Bool.to_int (Zarith.equal a b) ]);
    binary "jacobi" (fun x y -> ints [ NZ.jacobi x y ]) (fun a b -> ints [ Zarith.jacobi a b ])
      ~prepare:(fun a b -> (a, Zarith.succ (Zarith.shift_left (Zarith.abs b) 1)));
    binary "legendre" (fun x p -> ints [ NZ.legendre x p ]) (fun a p -> ints [ Zarith.legendre a p ])
      ~prepare:(fun a p -> (a, Zarith.nextprime (Zarith.add (Zarith.abs (Zarith.extract p 0 200)) (Zarith.of_int 2))));
    binary "remove"
      (fun x f -> let r, n = NZ.remove x f in [ to_zarith r; Zarith.of_int n ])
      (fun a f -> let r, n = remove a f in [ r; Zarith.of_int n ])
      ~valid:(fun _ f -> Zarith.gt (Zarith.abs f) Zarith.one)
      ~prepare:(fun a f -> let f = Zarith.signed_extract f 0 100 in (Zarith.mul a (Zarith.pow f 3), f));
  ]

(* Operations on an integer and a host integer, each with the generator of
   its host-integer operand. *)
let with_int ?in_place ?valid ?(operand = word) name fresh oracle =
  op (Host operand) ?in_place ?valid name fresh oracle

let nonzero_word _ n = n <> 0
let unsigned_op f a n = [ f a (unsigned n) ]
let ui_with_remainder quotient a n = with_remainder quotient a (unsigned n)

(* The remainder's absolute value as a host integer. *)
let ui_remainder quotient a n = [ Zarith.of_int (wrap63 (Zarith.abs (List.nth (ui_with_remainder quotient a n) 1))) ]

(* The first 1 bit at or after [start]; -1 when there is none. *)
let scan1 a start =
  let high = Zarith.shift_right a start in
  if Zarith.equal high Zarith.zero then -1 else start + Zarith.trailing_zeros high

let small_bits a = Zarith.numbits a <= 2_000
let binomial n k = if k = 0 then Zarith.one else Zarith.bin n k
let start_bit = Gen.(frequency [ (3, int_bound 300); (1, int_range 11_000 13_000) ])

let with_ints =
  [
    with_int "add_ui" (z1 NZ.add_ui) (unsigned_op Zarith.add) ~in_place:NZ2.add_ui;
    with_int "sub_ui" (z1 NZ.sub_ui) (unsigned_op Zarith.sub) ~in_place:NZ2.sub_ui;
    with_int "mul_ui" (z1 NZ.mul_ui) (unsigned_op Zarith.mul) ~in_place:NZ2.mul_ui;
    with_int "tdiv_qr_ui" (z2 NZ.tdiv_qr_ui) (ui_with_remainder Zarith.div) ~valid:nonzero_word;
    with_int "cdiv_qr_ui" (z2 NZ.cdiv_qr_ui) (ui_with_remainder Zarith.cdiv) ~valid:nonzero_word;
    with_int "fdiv_qr_ui" (z2 NZ.fdiv_qr_ui) (ui_with_remainder Zarith.fdiv) ~valid:nonzero_word;
    with_int "tdiv_q_ui" (z1 NZ.tdiv_q_ui) (unsigned_op Zarith.div) ~in_place:NZ2.tdiv_q_ui ~valid:nonzero_word;
    with_int "cdiv_q_ui" (z1 NZ.cdiv_q_ui) (unsigned_op Zarith.cdiv) ~in_place:NZ2.cdiv_q_ui ~valid:nonzero_word;
    with_int "fdiv_q_ui" (z1 NZ.fdiv_q_ui) (unsigned_op Zarith.fdiv) ~in_place:NZ2.fdiv_q_ui ~valid:nonzero_word;
    with_int "tdiv_r_ui" (z1 NZ.tdiv_r_ui) (fun a n -> List.tl (ui_with_remainder Zarith.div a n))
      ~in_place:NZ2.tdiv_r_ui ~valid:nonzero_word;
    with_int "cdiv_r_ui" (z1 NZ.cdiv_r_ui) (fun a n -> List.tl (ui_with_remainder Zarith.cdiv a n))
      ~in_place:NZ2.cdiv_r_ui ~valid:nonzero_word;
    with_int "fdiv_r_ui" (z1 NZ.fdiv_r_ui) (fun a n -> List.tl (ui_with_remainder Zarith.fdiv a n))
      ~in_place:NZ2.fdiv_r_ui ~valid:nonzero_word;
    with_int "tdiv_ui" (fun x n -> ints [ NZ.tdiv_ui x n ]) (ui_remainder Zarith.div) ~valid:nonzero_word;
    with_int "cdiv_ui" (fun x n -> ints [ NZ.cdiv_ui x n ]) (ui_remainder Zarith.cdiv) ~valid:nonzero_word;
    with_int "fdiv_ui" (fun x n -> ints [ NZ.fdiv_ui x n ]) (ui_remainder Zarith.fdiv) ~valid:nonzero_word;
    with_int "mod_ui" (z1 NZ.mod_ui) (unsigned_op Zarith.erem) ~in_place:NZ2.mod_ui ~valid:nonzero_word;
    with_int "gcd_ui" (z1 NZ.gcd_ui) (unsigned_op Zarith.gcd) ~in_place:NZ2.gcd_ui;
    with_int "compare_si"
      (fun x n -> ints [ sign (NZ.compare_si x n); Bool.to_int (NZ.equal_int x n) ])
      (fun a n -> ints [ Zarith.compare a (Zarith.of_int n); Bool.to_int (Zarith.equal a (Zarith.of_int n)) ]);
    with_int "kronecker_si" (fun x n -> ints [ NZ.kronecker_si x n ]) (fun a n -> ints [ Zarith.kronecker a (Zarith.of_int n) ]);
    with_int "mul_2exp" (z1 NZ.mul_2exp) (one Zarith.shift_left) ~in_place:NZ2.mul_2exp ~operand:shift;
    with_int "fdiv_q_2exp" (z1 NZ.fdiv_q_2exp) (one Zarith.shift_right) ~in_place:NZ2.fdiv_q_2exp ~operand:shift;
    with_int "tdiv_q_2exp" (z1 NZ.tdiv_q_2exp) (one Zarith.shift_right_trunc) ~in_place:NZ2.tdiv_q_2exp
      ~operand:shift;
    with_int "cdiv_q_2exp" (z1 NZ.cdiv_q_2exp)
      (fun a k -> [ Zarith.neg (Zarith.shift_right (Zarith.neg a) k) ])
      ~in_place:NZ2.cdiv_q_2exp ~operand:shift;
    with_int "fdiv_r_2exp" (z1 NZ.fdiv_r_2exp) (fun a k -> [ Zarith.extract a 0 k ]) ~in_place:NZ2.fdiv_r_2exp
      ~operand:shift ~valid:(fun _ k -> k > 0);
    with_int "tdiv_r_2exp" (z1 NZ.tdiv_r_2exp)
      (fun a k -> [ Zarith.sub a (Zarith.shift_left (Zarith.shift_right_trunc a k) k) ])
      ~in_place:NZ2.tdiv_r_2exp ~operand:shift;
    with_int "cdiv_r_2exp" (z1 NZ.cdiv_r_2exp)
      (fun a k -> [ Zarith.sub a (Zarith.shift_left (Zarith.neg (Zarith.shift_right (Zarith.neg a) k)) k) ])
      ~in_place:NZ2.cdiv_r_2exp ~operand:shift;
    with_int "pow_ui" (z1 NZ.pow_ui) (one Zarith.pow) ~in_place:NZ2.pow_ui ~operand:(Gen.int_bound 12)
      ~valid:(fun a _ -> small_bits a);
    with_int "root" (z1 NZ.root) (one Zarith.root) ~in_place:NZ2.root ~operand:(Gen.int_range 1 40)
      ~valid:(fun a k -> k mod 2 = 1 || Zarith.sign a >= 0);
    with_int "bin_ui" (z1 NZ.bin_ui) (one binomial) ~in_place:NZ2.bin_ui ~operand:(Gen.int_bound 30);
    with_int "scan1" (fun x s -> ints [ NZ.scan1 x s ]) (fun a s -> ints [ scan1 a s ]) ~operand:start_bit;
    with_int "scan0" (fun x s -> ints [ NZ.scan0 x s ]) (fun a s -> ints [ scan1 (Zarith.lognot a) s ])
      ~operand:start_bit;
    with_int "probab_prime_p"
      (fun x reps -> bools [ NZ.probab_prime_p x reps; NZ.is_prime ~reps x ])
      (fun a reps -> let p = Zarith.probab_prime a reps > 0 in bools [ p; p ])
      ~operand:(Gen.int_range 1 30) ~valid:(fun a _ -> small_bits a);
  ]

(* Operations on one integer. *)
let unary ?in_place ?valid name fresh oracle =
  op Nothing
    ?in_place:(Option.map (fun f d x () -> f d x) in_place)
    ?valid:(Option.map (fun v a () -> v a) valid)
    name (fun x () -> fresh x) (fun a () -> oracle a)

(* A double, truncated toward zero as GMP converts. *)
let truncated_float a =
  let excess = Zarith.numbits a - 53 in
  if excess <= 0 then Zarith.to_float a else ldexp (Zarith.to_float (Zarith.shift_right_trunc a excess)) excess

let float_bits f = Zarith.of_int64 (Int64.bits_of_float f)
let non_negative a = Zarith.sign a >= 0

let unaries =
  [
    unary "neg" (fun x -> [ to_zarith (NZ.neg x) ]) (fun a -> [ Zarith.neg a ]) ~in_place:NZ2.neg;
    unary "abs" (fun x -> [ to_zarith (NZ.abs x) ]) (fun a -> [ Zarith.abs a ]) ~in_place:NZ2.abs;
    unary "lognot" (fun x -> [ to_zarith (NZ.lognot x) ]) (fun a -> [ Zarith.lognot a ]) ~in_place:NZ2.lognot;
    unary "succ, pred" (fun x -> [ to_zarith (NZ.succ x); to_zarith (NZ.pred x) ]) (fun a -> [ Zarith.succ a; Zarith.pred a ]);
    unary "sqrt" (fun x -> [ to_zarith (NZ.sqrt x) ]) (fun a -> [ Zarith.sqrt a ]) ~in_place:NZ2.sqrt ~valid:non_negative;
    unary "sqrtrem" (fun x -> let s, r = NZ.sqrtrem x in [ to_zarith s; to_zarith r ])
      (fun a -> let s, r = Zarith.sqrt_rem a in [ s; r ]) ~valid:non_negative;
    unary "nextprime" (fun x -> [ to_zarith (NZ.nextprime x) ]) (fun a -> [ Zarith.nextprime a ]) ~in_place:NZ2.nextprime
      ~valid:(fun a -> Zarith.numbits a <= 300);
    unary "sgn, is_zero" (fun x -> ints [ NZ.sgn x; Bool.to_int (NZ.is_zero x) ])
      (fun a -> ints [ Zarith.sign a; Bool.to_int (Zarith.equal a Zarith.zero) ]);
    unary "popcount" (fun x -> ints [ NZ.popcount x ]) (fun a -> ints [ (if Zarith.sign a < 0 then -1 else Zarith.popcount a) ]);
    unary "perfect powers"
      (fun x -> bools [ NZ.perfect_power_p x; NZ.perfect_square_p x ])
      (fun a -> bools [ Zarith.perfect_power a; Zarith.sign a >= 0 && Zarith.perfect_square a ]);
    unary "to_int" (fun x -> ints [ NZ.to_int x ]) (fun a -> ints [ wrap63 a ]);
    unary "to_float" (fun x -> [ float_bits (NZ.to_float x) ]) (fun a -> [ float_bits (truncated_float a) ]);
    unary "from_string"
      (fun x -> [ to_zarith (NZ.from_string (NZ.to_string x)); to_zarith (NZ.from_string_base 36 (NZ.to_string_base 36 x)) ])
      (fun a -> [ a; a ]);
    unary "copy" (fun x -> [ to_zarith (NZ2.copy x) ]) (fun a -> [ a ]);
    (* The runtime mixes a custom hash's 32 bits as it mixes an Int32's. *)
    unary "hash" (fun x -> ints [ Hashtbl.hash x ])
      (fun a -> ints [ Hashtbl.hash (Int32.of_int (Zarith.to_int (Zarith.erem a (Zarith.of_int 4294967291)))) ]);
    unary "marshal" (fun x -> [ to_zarith (Marshal.from_string (Marshal.to_string x []) 0) ]) (fun a -> [ a ]);
  ]

(* Digit texts in the bases both libraries write. *)
let text_forms =
  QCheck.Test.make ~count:300 ~name:"to_string_base" arb_z (fun a ->
      let x = of_zarith a in
      List.iter
        (fun (base, expected) ->
          let actual = NZ.to_string_base base x in
          if actual <> expected then QCheck.Test.fail_reportf "base %d: expected %s, got %s" base expected actual)
        [ (10, Zarith.to_string a); (2, Zarith.format "%b" a); (8, Zarith.format "%o" a);
          (16, Zarith.format "%x" a); (-16, Zarith.format "%X" a) ];
      if NZ.to_string x <> Zarith.to_string a then QCheck.Test.fail_report "to_string";
      true)

(* Operations on host integers only. *)
let from_host_integers =
  let arb = QCheck.make ~print:QCheck.Print.(pair int int) Gen.(pair word (int_bound 40)) in
  QCheck.Test.make ~count:300 ~name:"host-integer operands" arb (fun (n, k) ->
      let u = unsigned n in
      agree "from_int" "" [ Zarith.of_int n ] [ to_zarith (NZ.from_int n) ];
      agree "to_int" "" (ints [ n ]) (ints [ NZ.to_int (NZ.from_int n) ]);
      let d = used_destination () in
      NZ2.from_int d n;
      agree "Z2.from_int" "" [ Zarith.of_int n ] [ to_zarith d ];
      agree "ui_pow_ui" "" [ Zarith.pow u k ] [ to_zarith (NZ.ui_pow_ui n k) ];
      NZ2.ui_pow_ui d n k;
      agree "Z2.ui_pow_ui" "" [ Zarith.pow u k ] [ to_zarith d ];
      agree "bin_uiui" "" [ binomial u k ] [ to_zarith (NZ.bin_uiui n k) ];
      let m = n land 1023 in
      agree "fac_ui" "" [ (if m = 0 then Zarith.one else Zarith.fac m) ] [ to_zarith (NZ.fac_ui m) ];
      agree "fib_ui" "" [ (if m = 0 then Zarith.zero else Zarith.fib m) ] [ to_zarith (NZ.fib_ui m) ];
      true)

let from_floats =
  let arb = QCheck.make ~print:string_of_float Gen.(frequency [ (3, float); (1, float_range (-1e6) 1e6) ]) in
  QCheck.Test.make ~count:300 ~name:"from_float" arb (fun f ->
      QCheck.assume (Float.is_finite f);
      agree "from_float" "" [ Zarith.of_float f ] [ to_zarith (NZ.from_float f) ];
      let d = used_destination () in
      NZ2.from_float d f;
      agree "Z2.from_float" "" [ Zarith.of_float f ] [ to_zarith d ];
      true)

let si_kronecker =
  let arb = QCheck.make ~print:QCheck.Print.(pair int print_z) (Gen.pair word integer) in
  QCheck.Test.make ~count:300 ~name:"si_kronecker" arb (fun (n, b) ->
      agree "si_kronecker" "" (ints [ Zarith.kronecker (Zarith.of_int n) b ]) (ints [ NZ.si_kronecker n (of_zarith b) ]);
      true)

(* Modular powers: exponents kept to a few hundred bits so that a large
   modulus stays quick. *)
let modular_powers =
  QCheck.Test.make ~count:300 ~name:"powm, powm_ui" arb_zzz (fun (a, e, m) ->
      QCheck.assume (not (Zarith.equal m Zarith.zero));
      let e = Zarith.extract e 0 300 |> fun e -> if Zarith.is_odd m then Zarith.neg e else e in
      let base = if Zarith.sign e < 0 then inverse a m else [ a ] in
      QCheck.assume (base <> []);
      let expected = [ Zarith.powm (List.hd base) (Zarith.abs e) m ] in
      let x = of_zarith a and y = of_zarith e and n = of_zarith m in
      agree "powm" "fresh" expected [ to_zarith (NZ.powm x y n) ];
      List.iter
        (fun (what, d, use) ->
          use d;
          agree "powm" what expected [ to_zarith d ])
        [ ("in place", used_destination (), fun d -> NZ2.powm d x y n);
          ("dest = base", NZ2.copy x, fun d -> NZ2.powm d d y n);
          ("dest = exponent", NZ2.copy y, fun d -> NZ2.powm d x d n);
          ("dest = modulus", NZ2.copy n, fun d -> NZ2.powm d x y d) ];
      let k = Zarith.to_int (Zarith.extract a 0 62) - (1 lsl 61) in
      let expected = [ Zarith.powm a (unsigned k) m ] in
      agree "powm_ui" "fresh" expected [ to_zarith (NZ.powm_ui x k n) ];
      let d = NZ2.copy x in
      NZ2.powm_ui d d k n;
      agree "powm_ui" "dest = base" expected [ to_zarith d ];
      let d = NZ2.copy n in
      NZ2.powm_ui d x k d;
      agree "powm_ui" "dest = modulus" expected [ to_zarith d ];
      true)

(* Cases per operation; preconditions may discard up to three times more. *)
let count = 250
let max_gen = 4 * count

(* The generator and printer of an operation's operands. *)
let operands (type o n) (second : (o, n) second) : (Zarith.t * o) QCheck.arbitrary =
  let open QCheck in
  match second with
  | Integer -> arb_zz
  | Host operand -> make ~print:Print.(pair print_z int) (Gen.pair integer operand)
  | Nothing -> make ~print:(fun (a, ()) -> print_z a) (Gen.map (fun a -> (a, ())) integer)

let test op = QCheck.Test.make ~count ~max_gen ~name:op.name (operands op.second) (check op)

let tests =
  List.map test binaries @ List.map test with_ints @ List.map test unaries
  @ [ text_forms; from_host_integers; from_floats; si_kronecker; modular_powers ]

let tests = OUnit2.( >::: ) "differential against Zarith" (QCheck_ounit.to_ounit2_test_list tests)
