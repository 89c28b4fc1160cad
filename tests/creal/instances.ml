(* Independent instances of the module, each with its own state (constants,
   series of e, flags; see Creal.Make): one answers series on bounds, one on
   exact rationals only, one stays untouched for the start-up state, one
   takes the series of e through request histories; and two for the series
   by splitting against the series term by term. *)

module Creal_fast = Creal_unsealed.Make ()
module Creal_exact = Creal_unsealed.Make ()
module Creal_fresh = Creal_unsealed.Make ()
module Creal_history = Creal_unsealed.Make ()
module Creal_split = Creal_unsealed.Make ()
module Creal_old = Creal_unsealed.Make ()
