(* Instances of the module shared by several tests, each with its own state
   (constants, series of e, flags; see Creal.Make): one answers series on
   bounds and one on exact rationals only (the internals suite), and two
   see the same requests, one as shipped and one with every fast path off
   (the splitting suite).  Tests that need a fresh state make their own
   instance. *)

module Creal_fast = Creal_unsealed.Make ()
module Creal_exact = Creal_unsealed.Make ()
module Creal_split = Creal_unsealed.Make ()
module Creal_old = Creal_unsealed.Make ()
