# Numbra: `make run` and `make test` each do all the set-up on a fresh Debian
# machine (installing missing packages when run as root), then build.

DEBIAN_PACKAGES = ocaml ocaml-dune ocaml-findlib g++ make libgmp-dev libmpfr-dev \
                  clang-format libounit-ocaml-dev libqcheck-ocaml-dev libzarith-ocaml-dev valgrind

.PHONY: all deps build run test test-ocaml test-tsan bench fuzz check-memory realprobe-sweep doc clean format check-format

all: build

# Installs exactly the packages that are missing, or says how to.
deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing Debian packages; run: sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	dune build @install

run: build
	dune exec -- numprobe
	@echo "numprobe: every assertion of the self-check holds (integers, rationals, GMP floats, rounded floats)"
	dune exec -- realprobe -check
	dune exec -- realprobe

test: build check-format
	dune test

# The C and C++ sources as .clang-format sets them out: check-format fails on
# any difference (and shows it), format rewrites the files.
FORMATTED = primitives/*.cpp primitives/*.h primitives/*.c bench/*/*.cpp

check-format: deps
	clang-format --dry-run --Werror $(FORMATTED)

format: deps
	clang-format -i $(FORMATTED)

# The whole suite with another OCaml release: make test-ocaml OCAML=5.3.0 (or
# 4.14.1000, that is 4.14.1).  The first run builds that compiler, dune and
# the test libraries into ~/.cache/numbra/ocaml-$(OCAML); later runs reuse
# them (tests/releases/test-ocaml.sh).
OCAML ?= 5.3.0
test-ocaml: deps
	bash tests/releases/test-ocaml.sh $(OCAML)

# The tests of several domains and threads at once (dune's alias multicore)
# under ThreadSanitizer, with the primitives compiled for it: fails on any
# report in Numbra's code.  The first run builds a ThreadSanitizer OCaml 5.3
# and the test libraries into ~/.cache/numbra/ocaml-5.3.0+tsan (about ten
# minutes); not part of CI.
test-tsan: DEBIAN_PACKAGES += libunwind-dev
test-tsan: deps
	bash tests/releases/test-ocaml.sh --tsan 5.3.0

# gnuplot draws the recorded figures (bench/plots).
bench: DEBIAN_PACKAGES += gnuplot-nox
bench: build
	bash bench/run.sh

# A longer marshal and text fuzzing run; the count and seed can be set and
# are printed, so that a failure can be rerun.
fuzz: build
	dune build tests/fuzz/test_fuzz.exe tests/fuzz/test_texts.exe
	ulimit -v 8000000 && NUMBRA_FUZZ_COUNT=$${NUMBRA_FUZZ_COUNT:-20000} \
	  NUMBRA_FUZZ_SEED=$${NUMBRA_FUZZ_SEED:-$$(date +%s)} sh -c \
	  './_build/default/tests/fuzz/test_fuzz.exe -no-output-file -no-cache-filename && ./_build/default/tests/fuzz/test_texts.exe'
	dune build tests/limits/limit_fuzz.exe
	seed=$${NUMBRA_FUZZ_SEED:-$$(date +%s)}; ./_build/default/tests/limits/limit_fuzz.exe 5000 $$seed memory && \
	  ./_build/default/tests/limits/limit_fuzz.exe 1000 $$seed stack

# A fast subset of the suites under valgrind's memcheck (NUMBRA_MEMCHECK_ALL=1
# for all of them).
check-memory: build
	bash tests/memory/run.sh

# realprobe's display at 10000 digits, byte for byte as before its series were
# summed faster (tests/creal/realprobe_fixtures.sh writes the reference).
.PHONY: test-realprobe-long
test-realprobe-long: build
	dune build ./programs/realprobe.exe
	./_build/default/programs/realprobe.exe -p 10000 | cmp - tests/creal/realprobe_10000.txt
	@echo "realprobe -p 10000: as before"

# realprobe's checks at every precision from 0 to 2000 (a few minutes; the
# test suite runs a spread of them).
realprobe-sweep: build
	dune build programs/realprobe.exe
	sh tests/creal/realprobe_sweep.sh 0 2000

# The HTML documentation of the public modules, with Debian's odoc: fails on
# a warning of odoc's or a broken link (doc/build.sh).
doc: DEBIAN_PACKAGES += ocaml-odoc
doc: build
	bash doc/build.sh

clean:
	dune clean
