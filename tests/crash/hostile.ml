(* The hostile values of each kind of argument, each with the label that
   names it in a case, and the combinators that turn an operation into one
   case per combination of values. *)

open Numbra

type 'a labelled = string * 'a

(* Host integers: zero, small, negative (-1 is read as the all-ones word)
   and the extremes. *)
let ints : int labelled list =
  [ ("0", 0); ("1", 1); ("2", 2); ("-1", -1); ("-2", -2); ("64", 64); ("max_int", max_int);
    ("min_int", min_int) ]

let z s = Z.from_string s

(* Integers: zero, units, a word's worth, beyond a word, large. *)
let integers : Z.t labelled list =
  [ ("0", Z.zero); ("1", z "1"); ("-1", z "-1"); ("-12", z "-12"); ("2^64-1", z "18446744073709551615");
    ("-2^64", z "-18446744073709551616"); ("2^200+1", Z.add_ui (Z.mul_2exp (z "1") 200) 1) ]

let floats : float labelled list =
  [ ("0.", 0.); ("-0.", -0.); ("1.5", 1.5); ("-2.75", -2.75); ("nan", nan); ("inf", infinity);
    ("-inf", neg_infinity); ("max_float", max_float); ("min_float", min_float);
    ("denormal", 5e-324); ("1e300", 1e300) ]

(* Bases, valid and not, for reading and writing digits, and the few bases
   that every text is read in. *)
let bases : int labelled list =
  List.map (fun b -> (string_of_int b, b)) [ -37; -36; -2; -1; 0; 1; 2; 10; 16; 36; 37; 62; 63 ]
  @ [ ("max_int", max_int); ("min_int", min_int) ]

let text_bases = List.filter (fun (l, _) -> List.mem l [ "0"; "10"; "16"; "62" ]) bases

(* Texts: empty, signs and prefixes alone, stray characters, embedded NULs,
   float syntax in all its corners, and long digit runs. *)
let texts : string labelled list =
  List.map
    (fun s -> (Printf.sprintf "%S" s, s))
    [ ""; " "; "-"; "+"; "--1"; "0"; "-0"; "12"; "-12"; "0x"; "0x1f"; "0b"; "0b102"; "0X"; "07";
      "08"; "zz"; "1z"; "\0001"; "1\0002"; "12\000"; "1 2"; "\t1\n"; "ff"; "FF"; "1.5"; ".";
      "1."; ".5"; "1e"; "1e+"; "1e-"; "1e10"; "1e-10"; "1@10"; "@"; "1@"; "0.1@-5";
      "1e999999999999999999"; "1e-999999999999999999"; "1@999999999999999999"; "1e9223372036854775807";
      "1e-9223372036854775808"; "0x1p99999999999"; "nan"; "NaN"; "@NaN@"; "inf"; "-inf"; "@Inf@";
      "-@Inf@"; "infinity"; "1/2"; "-3/4"; "1/0"; "0/0"; "/"; "1/"; "/2"; "1/-2"; "1//2";
      "1/2/3"; "9/\0003" ]
  @ [ ("9 x 5000", String.make 5000 '9'); ("f x 5000", String.make 5000 'f');
      ("'1.' ^ 0 x 5000", "1." ^ String.make 5000 '0') ]

(* A few texts that every base reads. *)
let base_texts = List.filter (fun (l, _) -> List.mem l [ {|""|}; {|"-"|}; {|"12"|}; {|"zz"|}; {|"1\0002"|} ]) texts

(* The cases of an operation, one per combination of labelled values. *)
let label name args = Printf.sprintf "%s(%s)" name (String.concat ", " args)

let cases1 name f xs = List.map (fun (lx, x) -> Harness.case (label name [ lx ]) (fun () -> f x)) xs

let cases2 name f xs ys =
  List.concat_map
    (fun (lx, x) -> List.map (fun (ly, y) -> Harness.case (label name [ lx; ly ]) (fun () -> f x y)) ys)
    xs

let cases3 name f xs ys zs =
  List.concat_map
    (fun (lx, x) ->
      List.concat_map
        (fun (ly, y) ->
          List.map (fun (lz, z) -> Harness.case (label name [ lx; ly; lz ]) (fun () -> f x y z)) zs)
        ys)
    xs

let ignore1 f x = ignore (f x)
let ignore2 f x y = ignore (f x y)
let ignore3 f x y z = ignore (f x y z)

(* Writing a value with the marshaller and reading it back. *)
let round_trip x = ignore (Marshal.from_string (Marshal.to_string x []) 0 = x)
