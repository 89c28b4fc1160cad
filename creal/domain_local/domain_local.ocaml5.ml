(* A value of each domain's own (OCaml 5): one cell per domain, made by [f]
   on the domain's first use.  Threads of one domain share it. *)

type 'a t = 'a Domain.DLS.key

let make f = Domain.DLS.new_key f
let get = Domain.DLS.get
let set = Domain.DLS.set
