(lang dune 2.9)
(name numbra)
(version 0.1.0)
