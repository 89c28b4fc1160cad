(* Printers for the toplevel; numbra_top_install.ml installs them. *)

let z = Numbra.Z.print
let q = Numbra.Q.print
let f fmt x = Format.pp_print_string fmt (Numbra.F.to_string x)
let fr = Numbra.FR.pp

let real_digits = ref 20

(* Approximating a real may fail (or take a while for a costly one): the
   printer shows the failure rather than letting it escape. *)
let real fmt x =
  match Creal.to_string x (max 0 !real_digits) with
  | text -> Format.fprintf fmt "%s..." text
  | exception (Stack_overflow | Out_of_memory as e) -> raise e
  | exception e -> Format.fprintf fmt "<real: %s>" (Printexc.to_string e)

let printer_names =
  [ "Numbra_top.z"; "Numbra_top.q"; "Numbra_top.f"; "Numbra_top.fr"; "Numbra_top.real" ]
