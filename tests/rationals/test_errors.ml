(* Bad input raises an exception, and the process goes on. *)

open OUnit2
module NQ = Numbra.Q
module NQ2 = Numbra.Q2
module NZ = Numbra.Z

let q = NQ.from_si
let from_float_error = Invalid_argument "Numbra.Q.from_float: not a finite float"

let raising : (string * exn * (unit -> unit)) list =
  let ignore_q f () = ignore (f () : NQ.t) in
  let ignore_int f () = ignore (f () : int) in
  [ ("div by zero", Division_by_zero, ignore_q (fun () -> NQ.div NQ.one NQ.zero));
    ("div zero by zero", Division_by_zero, ignore_q (fun () -> NQ.div NQ.zero (NQ.create ())));
    ("inv zero", Division_by_zero, ignore_q (fun () -> NQ.inv NQ.zero));
    ("from_si 1 0", Division_by_zero, ignore_q (fun () -> q 1 0));
    ("from_si -5 0", Division_by_zero, ignore_q (fun () -> q (-5) 0));
    ("from_zs 1 0", Division_by_zero, ignore_q (fun () -> NQ.from_zs NZ.one NZ.zero));
    ("from_zs 0 0", Division_by_zero, ignore_q (fun () -> NQ.from_zs NZ.zero NZ.zero));
    ("cmp_ui 1 0", Division_by_zero, ignore_int (fun () -> NQ.cmp_ui NQ.one 1 0));
    ("cmp_ui 0 0", Division_by_zero, ignore_int (fun () -> NQ.cmp_ui NQ.one 0 0));
    ("from_float nan", from_float_error, ignore_q (fun () -> NQ.from_float nan));
    ("from_float infinity", from_float_error, ignore_q (fun () -> NQ.from_float infinity));
    ("from_float neg_infinity", from_float_error, ignore_q (fun () -> NQ.from_float neg_infinity)) ]

let test_raising _ = List.iter (fun (msg, exn, f) -> assert_raises ~msg exn f) raising

(* An in-place division by zero leaves its destination as it was, also when
   the destination is the divisor itself. *)
let test_destination_kept _ =
  let dest = q 5 7 in
  assert_raises Division_by_zero (fun () -> NQ2.div dest NQ.one NQ.zero);
  assert_equal ~printer:Fun.id "5/7" (NQ.to_string dest);
  let zero = NQ.create () in
  assert_raises Division_by_zero (fun () -> NQ2.div zero zero zero);
  assert_equal ~printer:Fun.id "0" (NQ.to_string zero)

(* After every failure above the process computes and collects as usual. *)
let test_goes_on _ =
  List.iter (fun (_, _, f) -> try f () with _ -> ()) raising;
  Gc.full_major ();
  assert_equal ~printer:Fun.id "1/2" (NQ.to_string (NQ.div NQ.one (NQ.from_int 2)))

let suite =
  "bad input"
  >::: [ "each raises" >:: test_raising;
         "in-place destination kept" >:: test_destination_kept;
         "the process goes on" >:: test_goes_on ]
