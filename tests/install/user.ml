(* A program of a library user, compiled outside the repository against the
   installed copy of numbra and numbra.creal. *)
open Numbra

let () =
  let x = Z.pow_ui (Z.from_int 3) 50 in
  Printf.printf "3^50 = %a\n" Z.output x;
  Printf.printf "next prime = %s\n" (Z.to_string (Z.nextprime x));
  Printf.printf "1/3 - 1/2 = %s\n" (Q.to_string (Q.sub (Q.from_si 1 3) (Q.from_si 1 2)));
  Printf.printf "578 = %s\n" (F.to_string (F.from_int 578));
  Printf.printf "sqrt 2 = %s\n" (Creal.to_string (Creal.sqrt Creal.two) 30);
  Printf.printf "pi = %s\n" (Creal.to_string Creal.pi 30)
