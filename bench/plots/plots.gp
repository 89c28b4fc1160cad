# Draws the benchmark figures recorded in realprobe.dat and integers.dat as
# SVG (gnuplot -e "dir='bench/plots'" bench/plots/plots.gp).
if (!exists("dir")) dir = "."
set terminal svg size 720,480 dynamic enhanced font "DejaVu Sans,13" background rgb "white"
set grid
set key top left

set output dir."/realprobe.svg"
set title "realprobe's fifteen values against digits (log-log)"
set logscale xy
set xlabel "decimal digits"
set ylabel "seconds (wall clock)"
set format x "10^{%T}"
set xrange [700:140000]
set xtics (1000, 10000, 100000)
plot dir."/realprobe.dat" using 1:2 with linespoints lw 2 pt 7 title "Numbra (Creal)", \
     ""                   using 1:3 with linespoints lw 2 pt 5 title "MPFR alone (Numbra.FR)", \
     ""                   using 1:4 with linespoints lw 2 pt 9 title "PARI/GP"

unset logscale
unset format
unset xrange
unset xtics
set xtics
set output dir."/integers.svg"
set title "Single operations on small integers (ns per operation, log scale)"
set size 1,1
set terminal svg size 900,480 dynamic enhanced font "DejaVu Sans,13" background rgb "white"
set logscale y
set yrange [1:500]
set ylabel "nanoseconds"
unset xlabel
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set boxwidth 0.9
set xtics rotate by -35 scale 0 noenhanced
set rmargin 10
set bmargin 7
plot dir."/integers.dat" using 2:xtic(1) title "C++ calling GMP", \
     ""                  using 3 title "Numbra", \
     ""                  using 4 title "Zarith"
