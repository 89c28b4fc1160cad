(* Several workers (domains or threads) asking digits of one instance at
   once: its constants, reals built before the workers start and shared by
   all of them, and fresh expressions over both.  Each worker's answers
   must be those a second instance gives in one domain, request after
   request; afterwards the shared instance's state must be right. *)

module Q = Numbra.Q

let q = Q.from_si

module Make (C : Instance_check.INSTANCE) = struct
  module Check = Instance_check.Make (C)

  let values = Check.shared ()
  let reals = Array.of_list (List.map (fun v -> v.Instance_check.real) (Check.constants @ values))

  (* Built at each request, over the constants and the shared reals. *)
  let fresh =
    [| (fun () -> C.exp (C.div C.pi (C.of_int 7)));
       (fun () -> C.sin (C.add C.e (C.of_q (q 1 3))));
       (fun () -> C.ln (C.add C.pi reals.(5)));
       (fun () -> C.mul C.pi (C.sqrt C.e));
       (fun () -> C.arctan (C.div C.e (C.of_int 5)));
       (fun () -> C.cos (C.mul reals.(6) reals.(7))) |]

  let kinds = Array.length reals + Array.length fresh

  let answer (k, digits) =
    let x = if k < Array.length reals then reals.(k) else fresh.(k - Array.length reals) () in
    C.to_string x digits
end

(* The requests of worker w, (kind, digits), in an order of its own, the
   digits rising so that the workers extend the same caches at about the
   same time. *)
let requests ~kinds w =
  let rng = Random.State.make [| 20; w |] in
  List.init 50 (fun i -> (Random.State.int rng kinds, (80 * i) + Random.State.int rng 80))

(* [spawn f] starts [f] in a worker and answers a function that waits for
   its result.  Answers the problems found. *)
let problems ~spawn ~workers =
  let module Shared = Creal_unsealed.Make () in
  let module Alone = Creal_unsealed.Make () in
  let module T = Make (Shared) in
  let module R = Make (Alone) in
  let lists = List.init workers (requests ~kinds:T.kinds) in
  let expected = List.map (List.map R.answer) lists in
  let running = List.map (fun l -> spawn (fun () -> List.map T.answer l)) lists in
  let answers = List.map (fun wait -> wait ()) running in
  let differ =
    List.concat
      (List.mapi
         (fun w (l, (mine, theirs)) ->
           List.concat
             (List.map2
                (fun (k, d) (a, b) -> if a = b then [] else [ Printf.sprintf "worker %d, real %d at %d digits" w k d ])
                l (List.combine mine theirs)))
         (List.combine lists (List.combine answers expected)))
  in
  differ @ T.Check.all_problems T.values
