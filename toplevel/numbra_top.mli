(** Toplevel printers for Numbra's numbers and Creal's reals.

    [#require "numbra.top";;] in the [ocaml] toplevel installs them, so that
    integers show as their decimal digits, rationals as [n/d], floats in
    their text form with an exponent and exact reals by their first digits.
    They fit [#install_printer] and [Format]'s [%a].

    {[
# #use "topfind";;
# #require "numbra.top";;
# Numbra.Z.pow_ui (Numbra.Z.from_int 2) 64;;
- : Numbra.Z.t = 18446744073709551616
# [ Numbra.Q.from_si 6 4; Numbra.Q.from_si (-1) 3 ];;
- : Numbra.Q.t list = [3/2; -1/3]
# Numbra_top.real_digits := 30;;
- : unit = ()
# Creal.pi;;
- : Creal.t = 3.141592653589793238462643383279...
    ]} *)

val z : Format.formatter -> Numbra.Z.t -> unit
(** An integer's decimal digits, as [-42]. *)

val q : Format.formatter -> Numbra.Q.t -> unit
(** A rational as [n/d], or only [n] when the denominator is 1. *)

val f : Format.formatter -> Numbra.F.t -> unit
(** A GMP float in {!Numbra.F.to_string}'s form, as [5.78E2]. *)

val fr : Format.formatter -> Numbra.FR.t -> unit
(** A rounded float with as many digits as its own precision calls for
    ({!Numbra.FR.pp}): 576 as [5.760E2] at 8 bits and as
    [5.7600000000000000000000000000000000000E2]
    at 120. *)

val real : Format.formatter -> Creal.t -> unit
(** An exact real by its first {!real_digits} decimals, truncated and
    followed by [...], as [3.14159265358979323846...].  When the real cannot
    be approximated (as [Creal.sqrt] of a negative number), the exception
    is shown instead, as [<real: Invalid_argument("Creal.sqrt")>]. *)

val real_digits : int ref
(** The number of decimals {!real} shows, 20 at first.  A negative value
    counts as 0. *)

val printer_names : string list
(** The printers that loading this library installs, as paths for
    [#install_printer]. *)
