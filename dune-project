(lang dune 2.9)
(name numbra)
