(* Every operation of Q and Q2 against Zarith's rationals, over random
   rationals: small, huge numerators and denominators, negative. *)

module NQ = Numbra.Q
module NQ2 = Numbra.Q2
module NZ = Numbra.Z
open Oracle

let count = 1000
let pair = QCheck.pair rational rational

(* An independent copy, so that in-place tests do not change their input. *)
let copy r = ours_of_q (Q.make (fst (parts r)) (snd (parts r)))

let binary =
  [ ("add", NQ.add, NQ2.add, Q.add, false);
    ("sub", NQ.sub, NQ2.sub, Q.sub, false);
    ("mul", NQ.mul, NQ2.mul, Q.mul, false);
    ("div", NQ.div, NQ2.div, Q.div, true) ]

(* Fresh, then in place into a new destination, into the first operand and
   into the second operand. *)
let binary_test ?(pair = pair) (name, fresh, in_place, expected, needs_divisor) =
  QCheck.Test.make ~count ~name pair (fun (a, b) ->
      QCheck.assume ((not needs_divisor) || Q.sign b <> 0);
      let x = ours_of_q a and y = ours_of_q b in
      let e = expected a b in
      let into_new = NQ.create () in
      in_place into_new x y;
      let into_first = copy x in
      in_place into_first into_first y;
      let into_second = copy y in
      in_place into_second x into_second;
      same (fresh x y) e && same into_new e && same into_first e && same into_second e
      && same x a && same y b)

(* Both operands one rational, which is also the destination. *)
let square_test =
  QCheck.Test.make ~count ~name:"in place, one value three times" rational (fun a ->
      let check in_place expected =
        let x = ours_of_q a in
        in_place x x x;
        same x expected
      in
      check NQ2.add (Q.add a a) && check NQ2.sub Q.zero && check NQ2.mul (Q.mul a a)
      && (Q.sign a = 0 || check NQ2.div Q.one))

let unary_test =
  QCheck.Test.make ~count ~name:"neg, abs, inv, parts, sign" rational (fun a ->
      let x = ours_of_q a in
      same (NQ.neg x) (Q.neg a)
      && same (NQ.abs x) (Q.abs a)
      && (Q.sign a = 0 || same (NQ.inv x) (Q.inv a))
      && Z.equal (z_of_ours (NQ.get_num x)) a.num
      && Z.equal (z_of_ours (NQ.get_den x)) a.den
      && NQ.sgn x = Q.sign a
      && NQ.is_zero x = (Q.sign a = 0)
      && same x a)

let comparison_test =
  (* A quarter of the pairs are one value, built twice. *)
  let pairs =
    QCheck.Gen.(frequency [ (3, pair rational_gen rational_gen); (1, map (fun a -> (a, a)) rational_gen) ])
  in
  let print (a, b) = Q.to_string a ^ ", " ^ Q.to_string b in
  QCheck.Test.make ~count ~name:"cmp, equal, operators, polymorphic compare" (QCheck.make ~print pairs)
    (fun (a, b) ->
      let x = ours_of_q a and y = ours_of_q b in
      let expected = Q.compare a b in
      let sign n = compare n 0 in
      let open NQ.Operators in
      sign (NQ.cmp x y) = expected
      && sign (compare x y) = expected
      && NQ.equal x y = (expected = 0)
      && (x = y) = (expected = 0)
      && x </ y = (expected < 0)
      && x <=/ y = (expected <= 0)
      && x =/ y = (expected = 0)
      && x >=/ y = (expected >= 0)
      && x >/ y = (expected > 0)
      && x <>/ y = (expected <> 0))

(* The same on one-limb terms, which are computed in registers. *)
let limb_tests =
  let pair = QCheck.pair limb_rational limb_rational in
  let compare_test =
    QCheck.Test.make ~count ~name:"cmp on one-limb terms" pair (fun (a, b) ->
        let x = ours_of_q a and y = ours_of_q b in
        compare (NQ.cmp x y) 0 = Q.compare a b && compare (compare x y) 0 = Q.compare a b)
  in
  compare_test :: List.map (fun (name, f, f2, e, d) -> binary_test ~pair (name ^ " on one-limb terms", f, f2, e, d)) binary

let cmp_ui_test =
  let args = QCheck.(triple rational int int) in
  QCheck.Test.make ~count ~name:"cmp_ui (unsigned words)" args (fun (a, n, d) ->
      QCheck.assume (d <> 0);
      let expected = Q.compare a (Q.make (unsigned n) (unsigned d)) in
      compare (NQ.cmp_ui (ours_of_q a) n d) 0 = expected)

let from_ints_test =
  let small = QCheck.int_range (-50) 50 in
  QCheck.Test.make ~count ~name:"from_si, from_int, from_z, from_zs"
    QCheck.(pair (oneof [ int; small ]) (oneof [ int; small ]))
    (fun (n, d) ->
      let expected = if n = 0 then Q.zero else Q.make (Z.of_int n) (unsigned d) in
      (d = 0 && n <> 0)
      || same (NQ.from_si n d) expected
         && same (NQ.from_int n) (Q.of_int n)
         && same (NQ.from_z (NZ.from_int n)) (Q.of_int n)
         && (d = 0 || same (NQ.from_zs (NZ.from_int n) (NZ.from_int d)) (Q.make (Z.of_int n) (Z.of_int d))))

(* Huge numerators and denominators sharing factors, through from_zs. *)
let from_zs_test =
  let args = QCheck.(pair (make integer) (make nonzero_integer)) in
  QCheck.Test.make ~count ~name:"from_zs of huge pairs" args (fun (n, d) ->
      same (NQ.from_zs (ours_of_z n) (ours_of_z d)) (Q.make n d)
      && same (NQ.from_zs (ours_of_z (Z.mul n d)) (ours_of_z (Z.mul d d))) (Q.make n d))

let float_test =
  let finite = QCheck.(map (fun (m, e) -> ldexp m e) (pair float (int_range (-1100) 1100))) in
  QCheck.Test.make ~count ~name:"from_float" (QCheck.oneof [ QCheck.float; finite ]) (fun v ->
      QCheck.assume (Float.is_finite v);
      same (NQ.from_float v) (Q.of_float v))

(* The float is at most the rational in magnitude, and the next float away
   from zero is beyond it; the sign is kept unless the float is zero. *)
let to_float_test =
  QCheck.Test.make ~count ~name:"to_float truncates" rational (fun a ->
      let f = NQ.to_float (ours_of_q a) in
      let magnitude = Q.abs a and f' = Float.abs f in
      (f = 0.0 || Float.sign_bit f = (Q.sign a < 0))
      && (if Float.is_finite f' then Q.leq (Q.of_float f') magnitude
                                     && (Float.succ f' = infinity || Q.lt magnitude (Q.of_float (Float.succ f')))
          else Q.geq magnitude (Q.of_float Float.max_float)))

let text_test =
  QCheck.Test.make ~count ~name:"to_string, sprintf, print" rational (fun a ->
      let x = ours_of_q a in
      let expected = Q.to_string a in
      NQ.to_string x = expected
      && Printf.sprintf "%a" NQ.sprintf x = expected
      && Format.asprintf "%a" NQ.print x = expected)

let marshal_test =
  QCheck.Test.make ~count ~name:"marshal round trip and hash" rational (fun a ->
      let x = ours_of_q a in
      let x' : NQ.t = Marshal.from_string (Marshal.to_string x []) 0 in
      same x' a && NQ.cmp x x' = 0 && compare x x' = 0
      && Hashtbl.hash x = Hashtbl.hash x'
      && Hashtbl.hash x = expected_hash a)

let suite =
  OUnit2.( >::: ) "against Zarith"
    (List.map QCheck_ounit.to_ounit2_test
       (List.map binary_test binary @ limb_tests
       @ [ square_test; unary_test; comparison_test; cmp_ui_test; from_ints_test; from_zs_test;
           float_test; to_float_test; text_test; marshal_test ]))
