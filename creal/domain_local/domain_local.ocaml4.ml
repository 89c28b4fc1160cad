(* A value of each domain's own, before OCaml 5: the program has one domain,
   so a single cell.  Threads share it. *)

type 'a t = 'a ref

let make f = ref (f ())
let get c = !c
let set c v = c := v
