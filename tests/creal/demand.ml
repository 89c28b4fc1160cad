(* The precisions that each level of a deep expression asks of the next: a
   few digits more per level, whatever the constructor, never twice as many.
   Every level is seen through a real that passes requests on and records
   them; the expressions nest each constructor 60 deep. *)

open OUnit2
module Q = Numbra.Q
module D = Creal_unsealed.Make ()

(* A real equal to x whose function records the precisions it is asked. *)
let recording x =
  let asked = ref [] in
  (D.make (fun n ->
       asked := n :: !asked;
       D.approx x n),
   asked)

(* [step] nested [depth] times on [start], every level recorded: the
   outermost real and, for each level from the top, the precisions asked of
   it. *)
let nest step start depth =
  let rec build k x records =
    if k = 0 then (x, records)
    else
      let r, asked = recording x in
      build (k - 1) (step r) (asked :: records)
  in
  build depth start []

let q = Q.from_si
let third = D.of_q (q 1 3)
let plus c x = D.add x (D.of_int c)
let reciprocal_of_plus c x = D.inv (plus c x)

(* Each step keeps its values in a range where the constructor is defined
   and its magnitude stays moderate. *)
let steps =
  [ ("add", D.add third);
    ("sub", D.sub third);
    ("neg", fun x -> D.neg (D.add x third));
    ("abs", fun x -> D.abs (D.sub third x));
    ("mul", D.mul (D.of_q (q 11 10)));
    ("inv", reciprocal_of_plus 1);
    ("div", D.div (D.of_q (q 3 2)));
    ("pow_int", fun x -> D.div (D.pow_int x 2) x);
    ("sqrt", fun x -> D.sqrt (plus 1 x));
    ("ln", fun x -> D.ln (plus 3 x));
    ("log", fun x -> D.log (D.of_int 3) (plus 3 x));
    ("exp", fun x -> D.exp (D.neg x));
    ("pow", fun x -> D.pow (plus 1 x) (D.inv D.pi));
    ("sin", fun x -> D.sin (plus 1 x));
    ("cos", D.cos);
    ("tan", fun x -> D.tan (reciprocal_of_plus 2 x));
    ("arctan", fun x -> D.arctan (plus 1 x));
    ("arcsin", fun x -> D.arcsin (reciprocal_of_plus 2 x));
    ("arccos", fun x -> D.arccos (reciprocal_of_plus 2 x));
    ("sinh", fun x -> D.sinh (reciprocal_of_plus 2 x));
    ("cosh", fun x -> D.cosh (reciprocal_of_plus 2 x));
    ("tanh", fun x -> D.tanh (plus 1 x));
    ("arcsinh", fun x -> D.arcsinh (plus 1 x));
    ("arccosh", fun x -> D.arccosh (plus 2 x));
    ("arctanh", fun x -> D.arctanh (reciprocal_of_plus 2 x)) ]

let depth = 60
let highest asked = List.fold_left max min_int asked

(* The highest precision asked of each level, from the top, stays within
   [per_level] digits a level of the request: 20 covers the constructors
   that are themselves compositions (arcsinh is ln, sqrt, mul and add, each
   with its few guard digits).  Doubling at any level would break it at
   once.  Levels 1 to 60 of one nest, asked at a negative and at a moderate
   precision. *)
let per_level = 20

let demand_within ?(start = D.of_q (q 1 2)) ?(precisions = [ -6; 40 ]) (name, step) _ =
  let failures = ref [] in
  List.iter
    (fun n ->
      let top, records = nest step start depth in
      ignore (D.approx top n);
      List.iteri
        (fun i asked ->
          let level = i + 1 in
          let h = highest !asked in
          if h > max n 0 + (per_level * level) then
            failures := Printf.sprintf "%s at %d: level %d asked %d" name n level h :: !failures)
        records)
    precisions;
  if !failures <> [] then assert_failure (String.concat "\n" (List.rev !failures))

(* Square roots whose every level is exactly a multiple of 4^-n at every
   precision, where no approximation short of twice the precision settles
   the root's floor: the same bound on each level's demand, up to a high
   precision. *)
let exact_squares =
  [ ("sqrt (2 + x) over 2", (fun x -> D.sqrt (D.add D.two x)), D.two);
    ("sqrt (x x) over 1/4", (fun x -> D.sqrt (D.mul x x)), D.of_q (q 1 4));
    ("sqrt (4 x) / 2 over 1", (fun x -> D.div (D.sqrt (D.mul (D.of_int 4) x)) D.two), D.one) ]

(* A level reached along two paths (inside tan, the inverse circular and
   hyperbolic functions, arctanh) is computed once for one request at a
   high precision: asked first at the highest precision its paths need, it
   answers the others from its cache.  Computed twice, every level below
   would be computed once more than the level above.  Every constructor,
   30 deep; and shapes a program makes with a shared operand (x in
   x exp (-x)), where the sums and products learn where to ask it: a
   product first asked at a high precision, with operands never asked,
   learns from that evaluation and computes its operand twice there. *)
let shared_shapes =
  [ ("x exp (-x) + 1", fun x -> plus 1 (D.mul x (D.exp (D.neg x))));
    ("(sqrt x + x) / 2", fun x -> D.div (D.add (D.sqrt x) x) D.two);
    ("tan (x / 2)", fun x -> D.tan (D.div x D.two));
    ("x^2 - x + 1", fun x -> plus 1 (D.sub (D.mul x x) x)) ]

let computed_at_most times (name, step) _ =
  let n = 2000 in
  let top, records = nest step (D.of_q (q 1 2)) 30 in
  ignore (D.approx top n);
  List.iteri
    (fun i asked ->
      let high = List.filter (fun p -> p > n / 2) !asked in
      if List.length high > times then
        assert_failure
          (Printf.sprintf "%s: level %d computed at %s" name (i + 1) (String.concat ", " (List.map string_of_int high))))
    records

let suite =
  "demand, 60 levels deep"
  >::: List.map (fun (name, step) -> name >:: demand_within (name, step)) steps
       @ List.map
           (fun (name, step, start) -> name >:: demand_within ~start ~precisions:[ -6; 40; 500 ] (name, step))
           exact_squares
       @ List.map (fun (name, step) -> ("once: " ^ name) >:: computed_at_most 1 (name, step)) steps
       @ List.map (fun (name, step) -> ("at most twice: " ^ name) >:: computed_at_most 2 (name, step)) shared_shapes
