(* The collector and the primitives.  Long random chains of fresh and
   in-place operations of every kind run over a few slots of numbers, with
   garbage made between them and minor collections, major collections and
   compactions interleaved, so that a primitive that keeps a pointer across
   an allocation, or fails to root a value, reads a moved or freed block.
   Each number is shadowed by an exact value computed with Zarith, and every
   result is checked against it.  The floats stay dyadic and well within
   their precision, so that their operations are exact too.

   Run by test_gc_stress (one chain after the other) and, on OCaml 5, by
   test_domains (chains at once in several domains).  Each chain draws its
   large numbers from the GMP random state it is given. *)

open OUnit2
module N = Numbra

let slots = 6
let default_steps = 40_000

(* q * 2^e for an exponent of either sign. *)
let scale q e = if e >= 0 then Q.mul_2exp q e else Q.div_2exp q (-e)

(* Exact views of each kind's numbers, through their text forms. *)
let zarith_of_z x = Z.of_string (N.Z.to_string x)
let zarith_of_q x = Q.make (zarith_of_z (N.Q.get_num x)) (zarith_of_z (N.Q.get_den x))

(* An F written in base 2, "[-]b.bbbbE[-]n", is exactly (bits) * 2^(n - digits after the point). *)
let zarith_of_f x =
  match N.F.to_string_base_digits 2 0 x with
  | "0" -> Q.zero
  | s ->
      let mantissa, exponent = Scanf.sscanf s "%[-.01]E%d" (fun m e -> (m, e)) in
      let negative = mantissa.[0] = '-' in
      let digits = String.concat "" (String.split_on_char '.' (if negative then String.sub mantissa 1 (String.length mantissa - 1) else mantissa)) in
      let point = match String.index_opt mantissa '.' with Some i -> String.length mantissa - i - 1 | None -> 0 in
      let m = Z.of_string_base 2 digits in
      let v = scale (Q.of_bigint m) (exponent - point) in
      if negative then Q.neg v else v

(* For zero, to_z_exp gives MPFR's least exponent, which scale must not see. *)
let zarith_of_fr x =
  let m, e = N.FR.Explicit.to_z_exp x in
  if N.Z.sgn m = 0 then Q.zero else scale (Q.of_bigint (zarith_of_z m)) e

let z_of_zarith z = N.Z.from_string (Z.to_string z)
let q_of_zarith q = N.Q.from_zs (z_of_zarith (Q.num q)) (z_of_zarith (Q.den q))

(* The precision of the floats: results of at most [max_bits] bits are exact. *)
let prec = 2048
let max_bits = 600

(* A slot holds a number and its exact shadow; [check] compares them. *)
type 'a slot = { mutable v : 'a; mutable shadow : Q.t }

let fail kind what expected got =
  assert_failure (Printf.sprintf "%s %s: expected %s, got %s" kind what (Q.to_string expected) (Q.to_string got))

(* Random garbage of several sizes, so that the minor heap fills and blocks
   move. *)
let garbage rng =
  let n = Random.State.int rng 40 in
  ignore (Sys.opaque_identity (List.init n (fun i -> (i, String.make (Random.State.int rng 64) 'x'))))

let collect rng step =
  garbage rng;
  if step mod 97 = 0 then Gc.compact ()
  else if step mod 31 = 0 then Gc.full_major ()
  else if step mod 5 = 0 then Gc.minor ()

let small_z rng = Z.of_int (Random.State.int rng 2_000_001 - 1_000_000)

let big_z state rng =
  let bits = 1 + Random.State.int rng 400 in
  let m = N.Z.urandomb state bits in
  let z = zarith_of_z m in
  if Random.State.bool rng then Z.neg z else z

let random_z state rng = if Random.State.int rng 3 = 0 then small_z rng else big_z state rng

(* Integers: fresh results and in-place results, aliasing allowed. *)
let integer_chain ?(steps = default_steps) ~state rng =
  let s = Array.init slots (fun _ -> let z = random_z state rng in { v = z_of_zarith z; shadow = Q.of_bigint z }) in
  let num i = Q.num s.(i).shadow in
  let set i v z = s.(i).v <- v; s.(i).shadow <- Q.of_bigint z in
  let check what i = let got = Q.of_bigint (zarith_of_z s.(i).v) in if not (Q.equal got s.(i).shadow) then fail "integer" what s.(i).shadow got in
  for step = 1 to steps do
    let i = Random.State.int rng slots and j = Random.State.int rng slots and k = Random.State.int rng slots in
    let a = s.(j).v and b = s.(k).v and za = num j and zb = num k in
    let what =
      match Random.State.int rng 14 with
      | 0 -> set i (N.Z.add a b) (Z.add za zb); "add"
      | 1 -> set i (N.Z.sub a b) (Z.sub za zb); "sub"
      | 2 -> set i (N.Z.mul a b) (Z.mul za zb); "mul"
      | 3 -> N.Z2.add s.(i).v a b; s.(i).shadow <- Q.of_bigint (Z.add za zb); "Z2.add"
      | 4 -> N.Z2.mul s.(i).v a b; s.(i).shadow <- Q.of_bigint (Z.mul za zb); "Z2.mul"
      | 5 -> N.Z2.sub s.(i).v a b; s.(i).shadow <- Q.of_bigint (Z.sub za zb); "Z2.sub"
      | 6 when Z.sign zb <> 0 ->
          let q, r = N.Z.fdiv_qr a b in
          let zq, zr = Z.ediv_rem za zb in
          ignore (zq, zr);
          set i q (Z.fdiv za zb);
          s.((i + 1) mod slots).v <- r;
          s.((i + 1) mod slots).shadow <- Q.of_bigint (Z.sub za (Z.mul zb (Z.fdiv za zb)));
          check "fdiv_qr remainder" ((i + 1) mod slots);
          "fdiv_qr"
      | 7 when Z.sign zb <> 0 -> N.Z2.tdiv_q s.(i).v a b; s.(i).shadow <- Q.of_bigint (Z.div za zb); "Z2.tdiv_q"
      | 8 -> set i (N.Z.gcd a b) (Z.gcd za zb); "gcd"
      | 9 -> let n = Random.State.int rng 200 in set i (N.Z.mul_2exp a n) (Z.shift_left za n); "mul_2exp"
      | 10 -> N.Z2.neg s.(i).v a; s.(i).shadow <- Q.of_bigint (Z.neg za); "Z2.neg"
      | 11 -> let n = Random.State.int rng 1000 in set i (N.Z.add_ui a n) (Z.add za (Z.of_int n)); "add_ui"
      | 12 -> set i (N.Z.logxor a b) (Z.logxor za zb); "logxor"
      | _ -> let z = random_z state rng in set i (z_of_zarith z) z; "from_string"
    in
    (* Keep the numbers from growing without end: a fresh value replaces a large one. *)
    if Z.numbits (num i) > 2000 then (let z = random_z state rng in set i (z_of_zarith z) z);
    check what i;
    collect rng step
  done;
  Array.iteri (fun i _ -> check "at the end" i) s

let random_q state rng =
  let d = Z.succ (Z.abs (random_z state rng)) in
  Q.make (random_z state rng) d

(* Rationals: fresh and in-place. *)
let rational_chain ?(steps = default_steps) ~state rng =
  let s = Array.init slots (fun _ -> let q = random_q state rng in { v = q_of_zarith q; shadow = q }) in
  let check what i = let got = zarith_of_q s.(i).v in if not (Q.equal got s.(i).shadow) then fail "rational" what s.(i).shadow got in
  for step = 1 to steps / 2 do
    let i = Random.State.int rng slots and j = Random.State.int rng slots and k = Random.State.int rng slots in
    let a = s.(j).v and b = s.(k).v and qa = s.(j).shadow and qb = s.(k).shadow in
    let fresh v q = s.(i).v <- v; s.(i).shadow <- q in
    let inplace op q = op s.(i).v a b; s.(i).shadow <- q in
    let what =
      match Random.State.int rng 9 with
      | 0 -> fresh (N.Q.add a b) (Q.add qa qb); "add"
      | 1 -> fresh (N.Q.mul a b) (Q.mul qa qb); "mul"
      | 2 when Q.sign qb <> 0 -> fresh (N.Q.div a b) (Q.div qa qb); "div"
      | 3 -> inplace N.Q2.add (Q.add qa qb); "Q2.add"
      | 4 -> inplace N.Q2.sub (Q.sub qa qb); "Q2.sub"
      | 5 -> inplace N.Q2.mul (Q.mul qa qb); "Q2.mul"
      | 6 when Q.sign qb <> 0 -> inplace N.Q2.div (Q.div qa qb); "Q2.div"
      | 7 -> fresh (N.Q.neg a) (Q.neg qa); "neg"
      | _ -> let q = random_q state rng in fresh (q_of_zarith q) q; "from_zs"
    in
    if Z.numbits (Q.num s.(i).shadow) + Z.numbits (Q.den s.(i).shadow) > 3000 then begin
      let q = random_q state rng in
      s.(i).v <- q_of_zarith q;
      s.(i).shadow <- q
    end;
    check what i;
    collect rng step
  done;
  Array.iteri (fun i _ -> check "at the end" i) s

(* A dyadic number of at most [max_bits / 2] bits. *)
let random_dyadic state rng =
  let z = N.Z.urandomb state (1 + Random.State.int rng (max_bits / 2)) in
  let q = scale (Q.of_bigint (zarith_of_z z)) (Random.State.int rng 200 - 100) in
  if Random.State.bool rng then Q.neg q else q

(* Operations shared by both float kinds, over one kind's primitives. *)
type 'a float_ops = {
  kind : string;
  of_q : Q.t -> 'a;
  exact : 'a -> Q.t;
  add : 'a -> 'a -> 'a;
  sub : 'a -> 'a -> 'a;
  mul : 'a -> 'a -> 'a;
  neg : 'a -> 'a;
  mul_ui : 'a -> int -> 'a;
  half : 'a -> 'a;  (** exact division by 2 *)
}

let float_chain ?(steps = default_steps) ops ~state rng =
  let s = Array.init slots (fun _ -> let q = random_dyadic state rng in { v = ops.of_q q; shadow = q }) in
  let check what i = let got = ops.exact s.(i).v in if not (Q.equal got s.(i).shadow) then fail ops.kind what s.(i).shadow got in
  let bits q = Z.numbits (Q.num q) in
  for step = 1 to steps / 2 do
    let i = Random.State.int rng slots and j = Random.State.int rng slots and k = Random.State.int rng slots in
    let a = s.(j).v and b = s.(k).v and qa = s.(j).shadow and qb = s.(k).shadow in
    let set v q = s.(i).v <- v; s.(i).shadow <- q in
    let what =
      match Random.State.int rng 7 with
      | 0 -> set (ops.add a b) (Q.add qa qb); "add"
      | 1 -> set (ops.sub a b) (Q.sub qa qb); "sub"
      | 2 when bits qa + bits qb < max_bits -> set (ops.mul a b) (Q.mul qa qb); "mul"
      | 3 -> set (ops.neg a) (Q.neg qa); "neg"
      | 4 -> let n = Random.State.int rng 1000 in set (ops.mul_ui a n) (Q.mul qa (Q.of_int n)); "mul_ui"
      | 5 -> set (ops.half a) (Q.div qa (Q.of_int 2)); "half"
      | _ -> let q = random_dyadic state rng in set (ops.of_q q) q; "from_q"
    in
    (* Dyadic values whose numerator stays short are exact at [prec]; the
       exponent range stays small because a large value is replaced. *)
    if bits s.(i).shadow > max_bits || Z.numbits (Q.den s.(i).shadow) > 400 then begin
      let q = random_dyadic state rng in
      set (ops.of_q q) q
    end;
    check what i;
    collect rng step
  done;
  Array.iteri (fun i _ -> check "at the end" i) s

let f_ops =
  { kind = "float"; of_q = (fun q -> N.F.from_q (q_of_zarith q)); exact = zarith_of_f; add = N.F.add; sub = N.F.sub;
    mul = N.F.mul; neg = N.F.neg; mul_ui = N.F.mul_ui; half = (fun x -> N.F.div_ui x 2) }

let fr_ops =
  let module E = N.FR.Explicit in
  let r = N.FR.Round_nearest in
  { kind = "rounded float"; of_q = (fun q -> E.from_q prec r (q_of_zarith q)); exact = zarith_of_fr;
    add = E.add prec r; sub = E.sub prec r; mul = E.mul prec r; neg = E.neg prec r; mul_ui = E.mul_ui prec r;
    half = (fun x -> E.div_2ui prec r x 1) }
