(* Differential tests: float results against the exact rational value of
   the same operation on the same operands.  GMP truncates each result to
   at least the precision asked for, so a result at precision p lies within
   2^(2-p) of the exact value, relative to the exact value (for products,
   quotients and conversions) or to the larger operand (for sums and
   differences, where the operands themselves are cut to the precision). *)

open Support

let two_pow n = Q.from_z (Z.pow_ui (Z.from_int 2) n)

let within ~prec ~scale exact actual =
  let error = Q.abs (Q.sub (to_q actual) exact) in
  Q.cmp error (Q.div (Q.abs scale) (two_pow (max 0 (prec - 2)))) <= 0

(* A rational with numerator and denominator of up to about 200 bits. *)
let rational_gen =
  QCheck.Gen.(
    let big = map (fun digits -> Z.from_string digits) (string_size ~gen:(char_range '0' '9') (int_range 1 60)) in
    map3 (fun n d negative -> Q.from_zs (if negative then Z.neg n else n) (Z.add_ui d 1)) big big bool)

let arbitrary_rational = QCheck.make ~print:Q.to_string rational_gen
let precisions = QCheck.Gen.oneofl [ 1; 53; 64; 65; 120; 200; 500; 15_937; 15_938; 16_100 ]
let arbitrary_prec = QCheck.make ~print:string_of_int precisions

let binary_ops =
  [ ("add", F.add, Q.add, `Operands);
    ("sub", F.sub, Q.sub, `Operands);
    ("mul", F.mul, Q.mul, `Result);
    ("div", F.div, Q.div, `Result) ]

let test_binary =
  QCheck.Test.make ~name:"add sub mul div" ~count:300
    QCheck.(triple arbitrary_prec arbitrary_rational arbitrary_rational)
    (fun (prec, a, b) ->
      with_prec prec (fun () ->
          let fa = F.from_q a and fb = F.from_q b in
          let qa = to_q fa and qb = to_q fb in
          List.for_all
            (fun (_, f_op, q_op, scale) ->
              if scale = `Result && Q.sgn qb = 0 then true
              else
                let exact = q_op qa qb in
                let scale = match scale with `Result -> exact | `Operands -> if Q.cmp (Q.abs qa) (Q.abs qb) > 0 then qa else qb in
                within ~prec ~scale exact (f_op fa fb))
            binary_ops))

let test_word_operand =
  QCheck.Test.make ~name:"add_ui sub_ui mul_ui div_ui ui_sub ui_div" ~count:300
    QCheck.(triple arbitrary_prec arbitrary_rational (int_range 1 max_int))
    (fun (prec, a, n) ->
      with_prec prec (fun () ->
          let fa = F.from_q a in
          let qa = to_q fa and qn = Q.from_z (Z.from_int n) in
          let larger = if Q.cmp (Q.abs qa) qn > 0 then qa else qn in
          within ~prec ~scale:larger (Q.add qa qn) (F.add_ui fa n)
          && within ~prec ~scale:larger (Q.sub qa qn) (F.sub_ui fa n)
          && within ~prec ~scale:larger (Q.sub qn qa) (F.ui_sub n fa)
          && within ~prec ~scale:(Q.mul qa qn) (Q.mul qa qn) (F.mul_ui fa n)
          && within ~prec ~scale:(Q.div qa qn) (Q.div qa qn) (F.div_ui fa n)
          && (Q.sgn qa = 0 || within ~prec ~scale:(Q.div qn qa) (Q.div qn qa) (F.ui_div n fa))))

(* Conversions, integer parts and comparisons are exact (the integer parts
   at a precision that holds them). *)
let test_exact =
  QCheck.Test.make ~name:"from_q, floor, ceil, trunc, cmp, to_float" ~count:300
    QCheck.(triple arbitrary_prec arbitrary_rational arbitrary_rational)
    (fun (prec, a, b) ->
      with_prec prec (fun () ->
          let fa = F.from_q a and fb = F.from_q b in
          let qa = to_q fa and qb = to_q fb in
          let floor q = Z.fdiv_q (Q.get_num q) (Q.get_den q) and ceil q = Z.cdiv_q (Q.get_num q) (Q.get_den q) in
          let trunc q = Z.tdiv_q (Q.get_num q) (Q.get_den q) in
          let same_integer f z = with_prec 1000 (fun () -> Q.equal (to_q (f fa)) (Q.from_z z)) in
          within ~prec ~scale:a a fa
          && same_integer F.floor (floor qa)
          && same_integer F.ceil (ceil qa)
          && same_integer F.trunc (trunc qa)
          && compare (F.cmp fa fb) 0 = compare (Q.cmp qa qb) 0
          && compare (F.sgn fa) 0 = Q.sgn qa
          (* Truncations toward zero compose: to 53 bits, then from there. *)
          && (prec < 53 || F.to_float fa = Q.to_float qa)
          && Q.equal (to_q (F.neg fa)) (Q.neg qa)
          && Q.equal (to_q (F.abs fa)) (Q.abs qa)))

(* Doubles, and integers that fit in the precision, convert exactly. *)
let test_exact_conversions =
  QCheck.Test.make ~name:"from_float, from_z, from_int" ~count:300
    QCheck.(pair float (pair int (string_gen_of_size (Gen.int_range 1 40) (Gen.char_range '0' '9'))))
    (fun (x, (n, digits)) ->
      with_prec 200 (fun () ->
          (Float.is_finite x |> not || Q.equal (to_q (F.from_float x)) (Q.from_float x))
          && Q.equal (to_q (F.from_int n)) (Q.from_z (Z.from_int n))
          && Q.equal (to_q (F.from_z (Z.from_string digits))) (Q.from_z (Z.from_string digits))))

let suite =
  QCheck_ounit.to_ounit2_test_list [ test_binary; test_word_operand; test_exact; test_exact_conversions ]
  |> OUnit2.test_list
