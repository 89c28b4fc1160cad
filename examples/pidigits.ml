(* The digits of pi by the unbounded spigot algorithm (Gibbons), on in-place
   integers: every step rewrites the same five integers, so their digit
   storage is reused instead of being allocated afresh.

   Usage: pidigits N   prints the first N digits of pi, ten per line, each
   line followed by a tab, a colon and the number of digits so far; the last
   line is padded with spaces to ten columns. *)

open Numbra

(* The state of the spigot: the linear fractional transformation
   (num, acc, den), and two scratch integers. *)
let num = Z.from_int 1
let acc = Z.from_int 0
let den = Z.from_int 1
let tmp1 = Z2.create ()
let tmp2 = Z2.create ()

(* floor ((num * nth + acc) / den): the digit the state gives at [nth]. *)
let extract_digit nth =
  Z2.mul_ui tmp1 num nth;
  Z2.add tmp2 tmp1 acc;
  Z2.tdiv_q tmp1 tmp2 den;
  Z.to_int tmp1

(* Takes the digit [d] out of the state and shifts it one decimal place. *)
let eliminate_digit d =
  Z2.mul_ui tmp1 den d;
  Z2.sub acc acc tmp1;
  Z2.mul_ui acc acc 10;
  Z2.mul_ui num num 10

(* Composes the state with the [k]-th term of the series. *)
let next_term k =
  let k2 = (2 * k) + 1 in
  Z2.mul_ui tmp1 num 2;
  Z2.add acc acc tmp1;
  Z2.mul_ui acc acc k2;
  Z2.mul_ui den den k2;
  Z2.mul_ui num num k

(* Each line is written whole, out of the way of the progress line that a
   long run shows on a terminal's standard error. *)
let print_digits n =
  let line = Buffer.create 16 in
  let rec loop printed k =
    if printed < n then begin
      let k = k + 1 in
      next_term k;
      if Z.compare num acc > 0 then loop printed k
      else begin
        let d = extract_digit 3 in
        if d <> extract_digit 4 then loop printed k
        else begin
          Buffer.add_char line (Char.chr (Char.code '0' + d));
          let printed = printed + 1 in
          if printed mod 10 = 0 then begin
            Progress.print (Printf.sprintf "%s\t:%d\n" (Buffer.contents line) printed);
            Buffer.clear line;
            Progress.step (Printf.sprintf "%d of %d digits" printed n)
          end;
          eliminate_digit d;
          loop printed k
        end
      end
    end
  in
  loop 0 0;
  if n mod 10 <> 0 then
    Progress.print (Printf.sprintf "%s%s\t:%d\n" (Buffer.contents line) (String.make (10 - (n mod 10)) ' ') n)

let () =
  match Sys.argv with
  | [| _; count |] when (match int_of_string_opt count with
                          | Some n -> n >= 0 | None -> false) ->
      Progress.start "pidigits";
      print_digits (int_of_string count);
      Progress.finish ()
  | _ ->
      prerr_endline "usage: pidigits N   (prints the first N digits of pi)";
      exit 2
