(* realprobe: checks sixteen identities between exact reals, or prints
   fifteen constants and compositions of elementary functions.

   With -check, each check compares two reals at the precision given by -p
   (base-4 digits) and the program stops with status 1 at the first
   failure.  Otherwise each benchmark is printed with -p decimal digits, or
   only computed (at -p base-4 digits) with -silent. *)

open Creal

let precision = ref 50
let display = ref true
let check_only = ref false

let usage = "test [-p prec] [silent]"

let options =
  [
    ("-p", Arg.Set_int precision, "n  set the precision");
    ("-silent", Arg.Clear display, " no display");
    ("-check", Arg.Set check_only, " only sanity checks");
  ]

let reject_plain_argument s = raise (Arg.Bad ("unknown option " ^ s))

(* Standard output, flushed, out of the way of the progress line that a
   long run shows on a terminal's standard error. *)
let print = Progress.print

(* One check: a and b agree within one unit at the chosen precision. *)
let check label a b =
  if !check_only then begin
    Progress.step label;
    print (label ^ "... ");
    let vb = approx b !precision in
    let va = approx a !precision in
    if Numbra.Z.compare_si (Numbra.Z.abs (Numbra.Z.sub va vb)) 1 <= 0 then print "ok\n\n"
    else begin
      print "FAILED!\n\n";
      exit 1
    end
  end

let benchmark label grouped x =
  Progress.step label;
  if !display then begin
    print (label ^ " = ");
    let text = (if grouped then to_grouped_string else to_string) x !precision in
    print (text ^ "\n\n")
  end
  else begin
    print (label ^ "\n");
    ignore (approx x !precision)
  end

let sq y = y *! y
let cbrt y = pow y (of_q (Numbra.Q.from_si 1 3))

(* The reals of a check are built in every mode, a before b. *)
let checks () =
  let s2 = sqrt two in
  let s3 = sqrt (of_int 3) in
  let pi4 = pi /! of_int 4 in
  let a = s2 *! s2 in
  check "sqrt(2)^2 = 2" a two;
  let a = inv s2 in
  let b = s2 /! two in
  check "1/sqrt(2) = sqrt(2)/2" a b;
  let b = (s3 +! s2) *! (s3 -! s2) in
  check "1 = (sqrt(3) + sqrt(2)) * (sqrt(3) - sqrt(2))" one b;
  let a = pow (pow s2 s2) s2 in
  check "(sqrt(2) ^ sqrt(2)) ^ sqrt(2) = 2" a two;
  let a =
    let c54 = cbrt (of_int 54) in
    c54 -! cbrt two
  in
  let b = cbrt (of_int 16) in
  check "54^1/3 - 2^1/3 = 16^1/3" a b;
  let a = cos zero in
  check "cos(0)=1" a one;
  let a = cos half_pi in
  check "cos(pi/2)=0" a zero;
  let a = sin zero in
  check "sin(0)=0" a zero;
  let a = sin half_pi in
  check "sin(pi/2)=1" a one;
  let a =
    let sin_square = sq (sin pi4) in
    sq (cos pi4) +! sin_square
  in
  check "cos^2(pi/4) + sin^2(pi/4) = 1" a one;
  let a = tan pi4 in
  check "tan(pi/4) = 1" a one;
  let b =
    let a239 = arctan_reciprocal 239 in
    (of_int 4 *! arctan_reciprocal 5) -! a239
  in
  check "pi/4 = 4arctan(1/5) - arctan(1/239)" pi4 b;
  let a = ln one in
  check "ln(1) = 0" a zero;
  let a = ln e in
  check "ln(e) = 1" a one;
  let a = ln (sq pi) in
  let b = two *! ln pi in
  check "ln(pi*pi) = 2ln(pi)" a b;
  let a = exp (neg pi) in
  let b = sq (exp (neg half_pi)) in
  check "exp(-pi) = exp(-pi/2) * exp(-pi/2)" a b

let rec iterate f k x = if k = 0 then x else iterate f (k - 1) (f x)
let nested_ln c = ln (one +! ln (one +! ln (one +! c)))

(* Each value is built just before its benchmark runs. *)
let benchmarks () =
  benchmark "golden ratio" true ((one +! sqrt (of_int 5)) /! of_int 2);
  benchmark "e" true e;
  benchmark "pi" true pi;
  benchmark "sqrt(pi)" false (sqrt pi);
  benchmark "sin(e)" false (sin e);
  benchmark "cos(e)" false (cos e);
  benchmark "sin(sin(sin(1)))" false (iterate sin 3 one);
  benchmark "cos(cos(cos(1)))" false (iterate cos 3 one);
  benchmark "exp(exp(exp(1)))" false (iterate exp 3 one);
  benchmark "ln(pi)" false (ln pi);
  benchmark "ln(1+ln(1+ln(1+pi)))" false (nested_ln pi);
  benchmark "ln(1+ln(1+ln(1+e)))" false (nested_ln e);
  let ten50 = pow_int (of_int 10) 50 in
  benchmark "sin(1e50)" false (sin ten50);
  benchmark "cos(1e50)" false (cos ten50);
  benchmark "arctan(1)" false (arctan one)

let () =
  Arg.parse options reject_plain_argument usage;
  Progress.start "realprobe";
  if !check_only then print "*** Sanity checks ***\n\n";
  checks ();
  if !check_only then exit 0;
  print "\n*** Benchmarks ***\n\n";
  benchmarks ();
  Progress.finish ()
