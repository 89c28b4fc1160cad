(* The face's numbers with Numbra's: Z.t is Numbra.Z.t, and Q converts to
   and from Numbra.Q.t. *)

let check what ok = if not ok then failwith what

let () =
  let x = Z.of_string "-123456789012345678901234567890" in
  check "Z.t is Numbra.Z.t" (Numbra.Z.equal (Numbra.Z.mul x x) (Z.mul x x));
  check "Numbra's integers in Z" (Z.equal (Z.succ (Numbra.Z.from_int 41)) (Z.of_int 42));
  List.iter
    (fun q ->
      let n = Q.to_numbra q in
      check ("to_numbra " ^ Q.to_string q) (Numbra.Q.to_string n = Q.to_string q);
      check ("of_numbra " ^ Q.to_string q) (Q.equal (Q.of_numbra n) q && Q.of_numbra n = q))
    [ Q.zero; Q.minus_one; Q.of_ints 22 (-7); Q.make (Z.shift_left Z.one 200) (Z.of_int 3) ];
  List.iter
    (fun q ->
      match Q.to_numbra q with
      | _ -> failwith ("to_numbra " ^ Q.to_string q ^ " returned")
      | exception Division_by_zero -> ())
    [ Q.inf; Q.minus_inf; Q.undef ];
  print_endline "Z and Q with Numbra's numbers: ok"
