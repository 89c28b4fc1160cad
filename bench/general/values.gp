\\ The general expressions of bench/general/run.sh with PARI/GP: the GP side
\\ of creal_values.ml.  Usage: echo 'print(v("NAME"))' | gp -q -D realprecision=DIGITS values.gp,
\\ or with 'timing("NAME", REPEATS)': the processor time of one evaluation
\\ and its text, the mean of REPEATS.
nest(k, f, x) = for (i = 1, k, x = f(x)); x;
v(name) = {
  if (name == "nested-sqrt", return (nest(30, x -> sqrt(2 + x), 2)));
  if (name == "nested-cbrt", return (nest(30, x -> sqrtn(2 + x, 3), 2)));
  if (name == "rational-powers", return (2^(1/3) + 3^(2/5) + 5^(-3/7)));
  if (name == "exp-tower", return (nest(4, exp, 1/10)));
  if (name == "ln-tower", return (nest(4, log, 10^100)));
  if (name == "inverse-trig", return (atan(asin(1/3) + acos(1/4))));
  if (name == "inverse-hyperbolic", return (asinh(atanh(1/3) + acosh(2))));
  if (name == "trig", return (sin(cos(tan(1/2)))));
  if (name == "hyperbolic", return (sinh(50) + cosh(-30) + tanh(2000)));
  if (name == "sum-sqrt", return (sum(k = 1, 100, sqrt(k))));
  if (name == "sum-cbrt-inv", return (sum(k = 1, 50, k^(-1/3))));
  if (name == "decimal-sqrt", return ((sqrt(2) + sqrt(3))^2 - 2 * sqrt(6)));
  if (name == "decimal-cbrt", return (sqrtn(54, 3) - sqrtn(2, 3) - sqrtn(16, 3) + 1));
  0
};
timing(name, r) = {
  my (t = getabstime());
  for (i = 1, r, Str(v(name)));
  printf("%.5f\n", (getabstime() - t) / (1000. * r))
};
