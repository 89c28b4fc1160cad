(* The marshalled forms the fuzzer starts from: values of every number kind,
   each marshalled alone, with the places of its length fields and a use of
   the value read back that exercises it as its kind. *)

open Numbra

type fixture = {
  name : string;
  data : string;  (** the marshalled value *)
  payload : int;  (** offset of the number's own bytes, after the runtime's framing *)
  length_fields : int list;  (** offsets of the 4-byte fields, within the payload *)
  use : string -> unit;  (** reads the data back and works with the value *)
}

(* The runtime frames a custom block as its code, the identifier and a NUL,
   and twelve bytes of sizes; the number's own bytes follow. *)
let payload_offset data ident =
  let rec find i =
    if String.sub data i (String.length ident + 1) = ident ^ "\000" then i else find (i + 1)
  in
  find 0 + String.length ident + 1 + 12

let be32 s off = Int32.to_int (String.get_int32_be s off) land 0xffffffff

let make name ident value ~fields use =
  let data = Marshal.to_string value [] in
  let payload = payload_offset data ident in
  { name; data; payload; length_fields = fields (String.sub data payload (String.length data - payload)); use }

(* Integers: one length field.  Rationals: the numerator's, then the
   denominator's after the numerator's text.  Floats: precision, length. *)
let z_fields _ = [ 0 ]
let q_fields p = [ 0; 4 + be32 p 0 ]
let f_fields _ = [ 0; 4 ]

(* Each use reads the value, computes with it, prints it and writes it
   again, so that a value read in a state its kind forbids shows up. *)
let use_z s =
  let (x : Z.t) = Marshal.from_string s 0 in
  let y = Z.add (Z.mul x x) Z.one in
  ignore (Z.to_string y, Hashtbl.hash x, compare x y, Marshal.to_string x [], Z.fdiv_qr y (Z.add_ui (Z.abs x) 1))

let use_q s =
  let (x : Q.t) = Marshal.from_string s 0 in
  let y = Q.add (Q.mul x x) Q.one in
  ignore (Q.to_string y, Q.inv y, Hashtbl.hash x, compare x y, Marshal.to_string x [], Q.to_float x)

let use_f s =
  let (x : F.t) = Marshal.from_string s 0 in
  let y = F.add (F.mul x x) (F.from_int 1) in
  ignore (F.to_string y, F.div x y, compare x y, Marshal.to_string x [], F.to_float x, F.floor x)

let use_fr s =
  let (x : FR.t) = Marshal.from_string s 0 in
  let y = FR.add (FR.mul x x) (FR.from_int 1) in
  ignore (FR.to_string y, FR.div x y, compare x y, Marshal.to_string x [], FR.to_float x, FR.floor x, FR.sin x)

(* A number after another in the same data: the runtime has built the first
   when the second's reader fails. *)
let use_z_q s =
  let (x, y : Z.t * Q.t) = Marshal.from_string s 0 in
  ignore (Z.to_string x, Q.to_string (Q.mul y y), Marshal.to_string (x, y) [])

let use_f_fr s =
  let (x, y : F.t * FR.t) = Marshal.from_string s 0 in
  ignore (F.to_string x, FR.to_string (FR.mul y y), Marshal.to_string (x, y) [])

let z s = Z.from_string s
let big = Z.sub (Z.pow_ui (z "7") 300) (z "12345")

let fixtures () =
  let fz name x = make name "Numbra.Z.t" x ~fields:z_fields use_z in
  let fq name x = make name "Numbra.Q.t" x ~fields:q_fields use_q in
  let ff name x = make name "Numbra.F.t" x ~fields:f_fields use_f in
  let ffr name x = make name "Numbra.FR.t" x ~fields:f_fields use_fr in
  let fr = FR.Explicit.from_si 53 FR.Round_nearest in
  [ fz "Z 0" Z.zero; fz "Z -255" (z "-255"); fz "Z 7^300-12345" big; fz "Z -(7^300-12345)" (Z.neg big);
    fq "Q 0" Q.zero; fq "Q -255/16" (Q.from_si (-255) 16);
    fq "Q big/big" (Q.from_zs big (Z.add_ui (Z.mul_2exp big 5) 1));
    ff "F 0" F.zero; ff "F -1.5" (F.from_float (-1.5)); ff "F 1/3" (F.div (F.from_int 1) (F.from_int 3));
    ff "F -2/7 at 2000 bits" (Common.with_setting F.default_prec 2000 (fun () -> F.div (F.from_int (-2)) (F.from_int 7)));
    ffr "FR 0" FR.zero; ffr "FR -0" (FR.neg FR.zero); ffr "FR NaN" (FR.create ());
    ffr "FR -inf" (FR.div (fr (-1)) FR.zero); ffr "FR -1.5" (FR.from_float (-1.5));
    ffr "FR 1/3 at 53 bits" (FR.Explicit.div 53 FR.Round_nearest (fr 1) (fr 3));
    ffr "FR -2/7 at 2000 bits" (FR.Explicit.div 2000 FR.Round_nearest (fr (-2)) (fr 7));
    make "Z, then Q -255/16" "Numbra.Q.t" (big, Q.from_si (-255) 16) ~fields:q_fields use_z_q;
    make "F, then FR -1.5" "Numbra.FR.t" (F.from_int 3, FR.from_float (-1.5)) ~fields:f_fields use_f_fr ]
