(* Writes, from Zarith's installed z.mli and q.mli, a module that ascribes
   this library's Z and Q to Zarith's signatures, each [external] there
   read as a [val] of the same type: it compiles only if every value of
   Zarith is here with Zarith's type.  Also fails when this library's
   interfaces have a value that Zarith's lack, but for the conversions to
   and from Numbra's rationals.

   zarith_signature ZARITH_Z.mli ZARITH_Q.mli FACE_Z.mli FACE_Q.mli *)

open Parsetree

let interface file =
  let ch = open_in_bin file in
  let lexbuf = Lexing.from_channel ch in
  Location.init lexbuf file;
  let signature = Parse.interface lexbuf in
  close_in ch;
  signature

let as_value item =
  match item.psig_desc with
  | Psig_value v -> { item with psig_desc = Psig_value { v with pval_prim = [] } }
  | _ -> item

let rec value_names signature =
  List.concat_map
    (fun item ->
      match item.psig_desc with
      | Psig_value v -> [ v.pval_name.txt ]
      | Psig_module { pmd_name = { txt = Some m; _ }; pmd_type = { pmty_desc = Pmty_signature s; _ }; _ } ->
          List.map (fun v -> m ^ "." ^ v) (value_names s)
      | _ -> [])
    signature

let own_additions = [ "of_numbra"; "to_numbra" ]

let extra_names ~zarith ~face =
  List.filter (fun name -> not (List.mem name zarith || List.mem name own_additions)) (value_names face)

let () =
  match Array.to_list Sys.argv with
  | [ _; zarith_z; zarith_q; face_z; face_q ] ->
      let checked name zarith face =
        let zarith = interface zarith in
        (match extra_names ~zarith:(value_names zarith) ~face:(interface face) with
         | [] -> ()
         | extra ->
             Printf.eprintf "%s has values that Zarith's lacks: %s\n" name (String.concat ", " extra);
             exit 1);
        Format.printf "@[<v 2>module type Zarith_%s = sig@ %a@]@.end@.@.module _ : Zarith_%s = %s@.@." name
          Pprintast.signature (List.map as_value zarith) name (String.capitalize_ascii name)
      in
      checked "z" zarith_z face_z;
      checked "q" zarith_q face_q
  | _ ->
      prerr_endline "usage: zarith_signature ZARITH_Z.mli ZARITH_Q.mli FACE_Z.mli FACE_Q.mli";
      exit 2
