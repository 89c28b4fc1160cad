(* Exact reals to and from floats: MPFR's rounded floats in each rounding
   mode, and the double nearest to a real.  Over any reals that answer
   approximations (the functor's argument is Creal itself).

   A rounding is monotone: every point of an interval rounds to a float
   between the roundings of its two ends.  So when both ends of the unit
   interval of an approximation, ((a - 1) / 4^n, (a + 1) / 4^n), which
   holds the real, round to the same float, that float is the real's
   rounding.  The precision rises until they do; it always ends unless the
   real lies exactly where the rounding changes (see Creal's [to_fr]).  A
   real made from a rational is rounded exactly, at once. *)

module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR

module type REALS = sig
  type t

  val approx : t -> int -> Z.t
  val of_q : Q.t -> t
  val to_string : t -> int -> string

  (* The value of a real made from a rational. *)
  val rational : t -> Q.t option
end

module Make (R : REALS) : sig
  (* See Creal. *)
  val of_fr : FR.t -> R.t
  val to_fr : ?rnd:FR.rounding_mode -> int -> R.t -> FR.t
  val to_float_nearest : R.t -> float
  val pp_digits : int -> Format.formatter -> R.t -> unit
  val pp : Format.formatter -> R.t -> unit
end = struct
  let of_fr x =
    match FR.to_q x with
    | q -> R.of_q q
    | exception Invalid_argument _ -> invalid_arg "Creal.of_fr: not a finite number (NaN or an infinity)"

  (* [round q] of the real [x], for a rounding to [bits] significant bits
     whose results [same] tells equal.  With a <> 0, the interval lies on
     the real's side of 0 (one end may be 0 itself), so that the lower end's
     rounding, which is answered, is a zero of the real's sign if it is a
     zero: +0 from an end at 0, -0 from a negative one.  The first precision gives [bits] and a dozen guard bits to
     a real near 1; then a small approximation (the real is small, or near
     0) doubles the precision, a short one adds what [bits] still lacks,
     and one that was long enough (the real is near a point where the
     rounding changes) adds ever more digits. *)
  let settle ~bits round same x =
    match R.rational x with
    | Some q -> round q
    | None ->
        let point a n = round (Q.div_2exp (Q.from_z a) (2 * n)) in
        let rec attempt n extra =
          let a = R.approx x n in
          let lo = point (Z.sub_ui a 1) n in
          if Z.sgn a <> 0 && same lo (point (Z.add_ui a 1) n) then lo
          else
            let size = Z.numbits a in
            let next =
              if size <= 2 then 2 * n else if size < bits + 12 then n + ((bits + 13 - size) / 2) else n + extra
            in
            attempt next (2 * extra)
        in
        attempt ((bits + 13) / 2) 8

  (* A precision FR refuses is reported under [to_fr]'s name. *)
  let check_prec prec =
    match FR.Explicit.create prec () with
    | _ -> ()
    | exception Invalid_argument m -> (
        match String.index_opt m ':' with
        | Some k -> invalid_arg ("Creal.to_fr" ^ String.sub m k (String.length m - k))
        | None -> invalid_arg "Creal.to_fr")

  let to_fr ?(rnd = FR.Round_nearest) prec x =
    check_prec prec;
    settle ~bits:prec (FR.Explicit.from_q prec rnd) (fun a b -> FR.cmp a b = 0) x

  let to_float_nearest x = settle ~bits:53 Q.to_float_nearest Float.equal x
  let pp_digits d fmt x = Format.pp_print_string fmt (R.to_string x d)
  let pp fmt x = pp_digits 20 fmt x
end
