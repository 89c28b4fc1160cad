(* The state of an instance checked against MPFR: every cache and msd cache
   of a set of reals (the constants among them), the series of e, the probe
   log, and new approximations at negative, small and large precisions.
   Each check answers the problems it found, as text. *)

module Z = Numbra.Z
module Q = Numbra.Q
module FR = Numbra.FR

module type INSTANCE = module type of Instances.Creal_fast

(* A real and the same value from MPFR, at the current precision. *)
type 'r value = { label : string; real : 'r; float : unit -> FR.t }

let e_float () = FR.exp (FR.from_int 1)
let q = Q.from_si

(* Below the lowest precision, negative, small and large ones. *)
let precisions = [ -70_000; -20; -3; -1; 0; 1; 2; 5; 17; 100; 1000; 4000 ]

module Make (C : INSTANCE) = struct
  let value label real float = { label; real; float }

  let constants =
    [ value "pi" C.pi FR.const_pi;
      value "pi/2" C.half_pi (fun () -> FR.div_ui (FR.const_pi ()) 2);
      value "e" C.e e_float;
      value "ln 4" C.ln4 (fun () -> FR.log (FR.from_int 4)) ]

  (* Reals of a few kinds, to be shared by the users of the instance. *)
  let shared () =
    let third = C.of_q (q 1 3) in
    [ value "sqrt 2" (C.sqrt C.two) (fun () -> FR.sqrt (FR.from_int 2));
      value "exp 1/3" (C.exp third) (fun () -> FR.exp (FR.from_q (q 1 3)));
      value "exp -5/2" (C.exp (C.of_q (q (-5) 2))) (fun () -> FR.exp (FR.from_q (q (-5) 2)));
      value "ln 7" (C.ln (C.of_int 7)) (fun () -> FR.log (FR.from_int 7));
      value "e pi" (C.mul C.e C.pi) (fun () -> FR.mul (e_float ()) (FR.const_pi ()));
      value "sin e" (C.sin C.e) (fun () -> FR.sin (e_float ()));
      value "arctan 1/3" (C.arctan third) (fun () -> FR.atan (FR.from_q (q 1 3)));
      value "pi/e" (C.div C.pi C.e) (fun () -> FR.div (FR.const_pi ()) (e_float ()));
      value "cos 1/7" (C.cos (C.of_q (q 1 7))) (fun () -> FR.cos (FR.from_q (q 1 7)));
      value "e^e" (C.exp C.e) (fun () -> FR.exp (e_float ())) ]

  let miss v n a error =
    let digits = Z.to_string a in
    let shown = if String.length digits > 40 then String.sub digits 0 40 ^ "..." else digits in
    Printf.sprintf "%s at %d: %s, error %.4f" v.label n shown error

  (* The cache holds an approximation within one unit; the msd m has
     4^-m < |x| < 2 4^-(m-1), what the searches conclude. *)
  let cache_problems v =
    (match Atomic.get v.real.C.cache with
    | None -> []
    | Some (p, a) ->
        let ok, error = Oracle.within v.float a p in
        if ok then [] else [ "cache of " ^ miss v p a error ])
    @
    match Atomic.get v.real.C.msd_cache with
    | None -> []
    | Some m ->
        let ok =
          Oracle.with_bits ((4 * Stdlib.abs m) + 300) (fun () ->
              let x = FR.abs (v.float ()) in
              FR.cmp x (Oracle.pow4 (-m)) > 0 && FR.cmp x (FR.mul_ui (Oracle.pow4 (1 - m)) 2) < 0)
        in
        if ok then [] else [ Printf.sprintf "msd of %s: %d" v.label m ]

  (* e's state is one of the series: factorial = index!, scaled index!
     times the sum of the terms up to 1/index!, and the answers from it
     good at the precision reached. *)
  let e_state_problems () =
    let st = Atomic.get C.e_state in
    let open Elementary in
    let factorial = Z.fac_ui st.index in
    (* index! times the sum of 1/k! for k <= index, by Horner's rule *)
    let rec scaled k acc = if k > st.index then acc else scaled (k + 1) (Z.add_ui (Z.mul_ui acc k) 1) in
    let exact = Z.equal st.factorial factorial && Z.equal st.scaled (scaled 1 Z.one) in
    let answers =
      List.filter_map
        (fun n ->
          let a = C.e.C.approx_fn n in
          let ok, error = Oracle.within e_float a n in
          if ok then None else Some (Printf.sprintf "e's state at %d: error %.4f" n error))
        (List.sort_uniq compare [ st.reached; max (-1) (st.reached - 1); st.reached / 2; -1 ])
    in
    (if exact then [] else [ Printf.sprintf "e's state at index %d is not the series" st.index ]) @ answers

  let probe_problems () =
    match Domain_local.get C.undo_log with None -> [] | Some _ -> [ "a probe log left in place" ]

  (* Everything but new approximations. *)
  let state_problems values =
    List.concat_map cache_problems (constants @ values) @ e_state_problems () @ probe_problems ()

  let approximation_problems values =
    List.concat_map
      (fun v ->
        List.filter_map
          (fun n ->
            let a = C.approx v.real n in
            let ok, error = Oracle.within v.float a n in
            if ok then None else Some (miss v n a error))
          precisions)
      (constants @ values)

  let all_problems values = state_problems values @ approximation_problems values
end
