(* The pidigits example's algorithm on Zarith, whose operations return fresh
   integers: the peer of the in-place version.  Usage: pidigits_zarith N *)

let num = ref Z.one
let acc = ref Z.zero
let den = ref Z.one

let extract_digit nth = Z.to_int (Z.div (Z.add (Z.mul !num (Z.of_int nth)) !acc) !den)

let eliminate_digit d =
  acc := Z.mul (Z.sub !acc (Z.mul !den (Z.of_int d))) (Z.of_int 10);
  num := Z.mul !num (Z.of_int 10)

let next_term k =
  let k2 = Z.of_int ((2 * k) + 1) in
  acc := Z.mul (Z.add !acc (Z.mul !num (Z.of_int 2))) k2;
  den := Z.mul !den k2;
  num := Z.mul !num (Z.of_int k)

let () =
  let n = int_of_string Sys.argv.(1) in
  let rec loop printed k =
    if printed < n then begin
      let k = k + 1 in
      next_term k;
      if Z.compare !num !acc > 0 then loop printed k
      else begin
        let d = extract_digit 3 in
        if d <> extract_digit 4 then loop printed k
        else begin
          print_char (Char.chr (Char.code '0' + d));
          let printed = printed + 1 in
          if printed mod 10 = 0 then Printf.printf "\t:%d\n" printed;
          eliminate_digit d;
          loop printed k
        end
      end
    end
  in
  loop 0 0;
  if n mod 10 <> 0 then Printf.printf "%s\t:%d\n" (String.make (10 - (n mod 10)) ' ') n
