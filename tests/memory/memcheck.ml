(* A short workout of every kind for valgrind's memcheck (see run.sh):
   arithmetic, fresh and in place; the error paths of bad input; marshalled
   values written, read back, and read back damaged; and the collection of
   everything, so that digit storage released by the finalizers is checked
   too.  It prints nothing and ends with status 0 when every result holds. *)

open Numbra

let expect_failure f = match f () with _ -> false | exception (Invalid_argument _ | Failure _ | Division_by_zero | Out_of_memory) -> true

let integers () =
  let a = Z.pow_ui (Z.from_int 7) 300 and b = Z.from_string "-123456789012345678901234567890" in
  let d = Z2.create () in
  for i = 1 to 200 do
    Z2.mul d a b;
    Z2.add_ui d d i;
    let q, r = Z.fdiv_qr d b in
    assert (Z.equal (Z.add (Z.mul q b) r) d);
    ignore (Z.to_string_base 36 (Z.gcd d a))
  done;
  List.iter
    (fun f -> assert (expect_failure f))
    [ (fun () -> ignore (Z.from_string "12x")); (fun () -> Z2.from_string_base d 10 "1\0002");
      (fun () -> ignore (Z.tdiv_q a Z.zero)); (fun () -> ignore (Z.sqrt b)); (fun () -> ignore (Z.fac_ui (-1)));
      (fun () -> ignore (Z.to_string_base 63 a)); (fun () -> ignore (Z.from_float nan)) ]

let rationals () =
  let x = Q.from_zs (Z.pow_ui (Z.from_int 3) 200) (Z.pow_ui (Z.from_int 2) 150) in
  let d = Q.create () in
  for _ = 1 to 200 do
    Q2.mul d x x;
    Q2.div d d x;
    assert (Q.equal d x)
  done;
  assert (expect_failure (fun () -> Q.div x Q.zero));
  assert (expect_failure (fun () -> Q.from_float infinity))

let floats () =
  F.default_prec := 1000;
  FR.default_prec := 1000;
  let third = F.div (F.from_int 1) (F.from_int 3) in
  let r = FR.div (FR.from_int 1) (FR.from_int 3) in
  for _ = 1 to 200 do
    ignore (F.to_string (F.mul third third));
    ignore (FR.to_string (FR.sin (FR.mul r r)))
  done;
  assert (expect_failure (fun () -> F.div third F.zero));
  assert (expect_failure (fun () -> F.from_string "1.5.5"));
  assert (expect_failure (fun () -> FR.from_string "zz"));
  F.default_prec := -1;
  assert (expect_failure (fun () -> F.add third third));
  F.default_prec := 120;
  FR.default_prec := 120

(* Marshalled values read back, and read back after every single-byte flip
   and every rewrite of their first length field with a few values. *)
let marshalling () =
  let values : Obj.t list =
    [ Obj.repr (Z.pow_ui (Z.from_int (-3)) 101); Obj.repr (Q.from_si (-255) 16);
      Obj.repr (F.from_float (-1.5)); Obj.repr (FR.div (FR.from_int 1) (FR.from_int 3)); Obj.repr (FR.create ()) ]
  in
  List.iter
    (fun v ->
      let s = Marshal.to_string v [] in
      assert (compare (Marshal.from_string s 0 : Obj.t) v = 0);
      let header = 20 in
      for i = header to String.length s - 1 do
        let b = Bytes.of_string s in
        Bytes.set b i (Char.chr (Char.code s.[i] lxor 0x5a));
        ignore (try Some (Marshal.from_bytes b 0 : Obj.t) with _ -> None)
      done;
      (* The number's first length field sits after the identifier's NUL and
         twelve bytes of sizes. *)
      let field = String.index_from s header '\000' + 1 + 12 in
      List.iter
        (fun n ->
          let b = Bytes.of_string s in
          Bytes.set_int32_be b field n;
          ignore (try Some (Marshal.from_bytes b 0 : Obj.t) with _ -> None))
        [ 0l; 1l; 0x100000l; 0x7fffffffl; -1l ])
    values

let () =
  integers ();
  rationals ();
  floats ();
  marshalling ();
  Gc.compact ();
  Gc.full_major ()
