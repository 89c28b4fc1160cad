(* The processor's rounding mode of floats. *)

type t = To_nearest | Downward | Upward | Toward_zero

external set : t -> bool = "numbra_test_set_rounding" [@@noalloc]

let all = [ To_nearest; Downward; Upward; Toward_zero ]

let name mode =
  match mode with
  | To_nearest -> "to nearest"
  | Downward -> "downward"
  | Upward -> "upward"
  | Toward_zero -> "toward zero"

(* [under mode f]: [f ()] in [mode] (the modes the processor lacks are
   skipped, [None]), then back to the default, to nearest. *)
let under mode f =
  if set mode then Some (Fun.protect ~finally:(fun () -> ignore (set To_nearest)) f) else None
