\\ The fifteen values of realprobe's benchmarks with PARI/GP: the GP side
\\ of bench/realprobe/run.sh.  Usage: gp -q -D realprecision=DIGITS values.gp
e1 = exp(1);
nested(c) = log(1 + log(1 + log(1 + c)));
v = [(1 + sqrt(5)) / 2, e1, Pi, sqrt(Pi), sin(e1), cos(e1), sin(sin(sin(1))), cos(cos(cos(1))), \
     exp(exp(exp(1))), log(Pi), nested(Pi), nested(e1), sin(10^50), cos(10^50), atan(1)];
for (i = 1, #v, print(v[i]));
quit
