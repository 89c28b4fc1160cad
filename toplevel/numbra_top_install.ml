(* Installs the printers of Numbra_top when the library is loaded into the
   toplevel, by running an [#install_printer] phrase for each.  It must be a
   module of its own: a printer can only be installed once the module that
   defines it is initialised. *)

let install name =
  let phrase = Printf.sprintf "#install_printer %s;;" name in
  let parsed = !Toploop.parse_toplevel_phrase (Lexing.from_string phrase) in
  if not (Toploop.execute_phrase false Format.err_formatter parsed) then
    Printf.eprintf "numbra.top: could not install the printer %s\n%!" name

let () = List.iter install Numbra_top.printer_names
