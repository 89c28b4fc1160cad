(* Four domains asking digits of exact reals: of one instance of Creal that
   they share, or each of an instance of its own (the instances of the test
   suite, Creal_unsealed.Make ()), against one domain doing the same work.
   Two workloads at DIGITS decimal digits (default 20000):
   - same: every domain writes the same eight values, built over the
     constants;
   - split: sixteen such values, four to a domain.
   Wall-clock seconds, the best of three runs, each on fresh instances. *)

let digits = if Array.length Sys.argv > 1 then int_of_string Sys.argv.(1) else 20_000
let workers = 4

module Values (C : Instance_check.INSTANCE) = struct
  let q a b = C.of_q (Numbra.Q.from_si a b)

  let all () =
    [| C.pi; C.e; C.sqrt C.pi; C.sin C.e; C.ln C.pi; C.exp (q 1 3); C.arctan C.one; C.cos (C.mul C.pi C.e);
       C.exp C.e; C.ln (C.add C.pi C.e); C.sin (q 22 7); C.div C.pi C.e; C.sqrt (C.exp C.pi); C.arctan (q 1 7);
       C.cos C.e; C.mul C.e (C.ln (C.of_int 7)) |]

  (* Values [from] .. [from + count - 1], written out. *)
  let write from count = let v = all () in for i = from to from + count - 1 do ignore (C.to_string v.(i) digits) done
end

(* A fresh instance's [write]. *)
let fresh () =
  let module I = Creal_unsealed.Make () in
  let module V = Values (I) in
  V.write

let time f =
  let best = ref infinity in
  for _ = 1 to 3 do
    let t = Unix.gettimeofday () in
    f ();
    best := Float.min !best (Unix.gettimeofday () -. t)
  done;
  !best

let in_domains jobs = List.iter Domain.join (List.map (fun job -> Domain.spawn job) jobs)

let () =
  let rows =
    [ ("same", "one domain, once", fun () -> (fresh ()) 0 8);
      ("same", "4 domains, shared instance", fun () -> let w = fresh () in in_domains (List.init workers (fun _ () -> w 0 8)));
      ("same", "4 domains, own instances", fun () -> in_domains (List.init workers (fun _ () -> (fresh ()) 0 8)));
      ("split", "one domain", fun () -> (fresh ()) 0 16);
      ("split", "4 domains, shared instance", fun () -> let w = fresh () in in_domains (List.init workers (fun d () -> w (4 * d) 4)));
      ("split", "4 domains, own instances", fun () -> in_domains (List.init workers (fun d () -> (fresh ()) (4 * d) 4))) ]
  in
  Printf.printf "| workload | run | seconds at %d digits |\n|---|---|---:|\n" digits;
  List.iter (fun (w, r, f) -> Printf.printf "| %s | %s | %.3f |\n%!" w r (time f)) rows
