# The two commands a newcomer needs:
#   make run    install what is missing, build, start the demo
#   make test   install what is missing, build, run every test (also under sanitizers)

JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake

.PHONY: all deps build build-sanitize build-fuzz run test test-sanitize fuzz format clean

all: build

deps:
	@./scripts/install-deps

build: deps
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build build -j $(JOBS)

build-sanitize: deps
	$(CMAKE) -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_TOOLS=OFF
	$(CMAKE) --build build-sanitize -j $(JOBS)

# The demo reads its two texture images from the working directory.
run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo "build/tolvane needs an X display with OpenGL and DISPLAY is not set: start it on a virtual screen with 'xvfb-run -a make run', or drive it headless with build/tolvane-drive (see README)."; \
	else \
	  cd data && exec ../build/tolvane; \
	fi

test: build build-sanitize
	cd build && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-sanitize

# intercept_tls_get_addr=0: the leak checker's record of the thread-local
# blocks of libraries loaded at run time can hold a bogus range; its check at
# exit then crashed ("Tracer caught signal 11", "LeakSanitizer has encountered
# a fatal error") and turned a clean run into exit status 1. Without the
# record those blocks are not searched for pointers, which can only add leak
# reports, never hide one.
test-sanitize:
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS) -LE no-sanitize

# Coverage-guided fuzzing of every reader (tests/fuzz) with clang's
# libFuzzer, in its own build folder: each target runs FUZZ_SECONDS, from
# the seed corpus in the repository and what earlier runs found
# (build-fuzz/corpus/NAME); a crash, a hang (over 10 s for one input) or an
# input that needs over 1 GB stops it, and its input is left in
# build-fuzz/findings/NAME/. `make test` replays the seed corpus only.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = script script_file recording drive_options program_options car

build-fuzz: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOLVANE_FUZZ=ON -DTOLVANE_BUILD_TOOLS=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS) --target tolvane_fuzz_targets

fuzz: build-fuzz
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/findings/$$t; \
	  echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 build-fuzz/tests/fuzz/fuzz_$$t \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/build-fuzz/findings/$$t/ $(CURDIR)/build-fuzz/corpus/$$t \
	    $(CURDIR)/tests/fuzz/corpus/$$t \
	    || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build build-sanitize build-fuzz
