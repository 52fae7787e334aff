# SPDX-License-Identifier: Zlib
# Set-up and build in one command per job; CMake does the real work.
#   make demo      install what is missing, build the demo, write the gallery
#                  PNG and, when there is a display, open the live window
#   make test      install what is missing, build, run the whole test suite
#   make asan      the same suite under AddressSanitizer and UBSan
#   make tsan      the threaded test (fills, text and font changes from 8
#                  threads) under ThreadSanitizer
#   make gallery   regenerate docs/gallery.png and its committed pixel hash
#   make demo-test the demo's tests: the gallery hash, and the live window
#                  on a virtual X server, compared with a screenshot
#   make fuzz      build the libFuzzer targets (clang) and run each for
#                  FUZZ_TIME seconds, FUZZ_JOBS at a time (default: one per
#                  processor)
#   make valgrind  the whole test suite under valgrind memcheck
#   make test-compat  the suite of make test once more on sdl12-compat's
#                  libraries, fetched into the build tree (not installed)
#   make bench     build the benchmarks in Release and print the table
#                  (BENCH_ARGS passes options, e.g. --benchmark_filter=W2)
#   make bench-pacing  the pacers on the real clock: 600 frames at 60 fps
#                  (about 20 s; run it on an idle machine)
#   make install   build the library alone in Release (in build-install/)
#                  and install it into PREFIX (default /usr/local; a PREFIX
#                  given once is kept); runs ldconfig for a system prefix
#   make uninstall remove what the last make install installed
#   make docs      the reference: man pages and HTML in build/docs/
#   make dist      a versioned source tarball of HEAD in build/
#   make deb       the Debian packages, in build/deb/
#   make deb-test  make deb, then lintian, and consumers built and run
#                  against the packages unpacked into a scratch root
#   make abi-baseline  record the ABI of libpelgra.so.1 in abi/, on purpose
#   make help      this list
# CMAKE_ARGS passes options to CMake (e.g. -DPELGRA_BUILD_STATIC=OFF); they
# stay in the build directory's cache for later runs.

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?=
CMAKE_ARGS ?=
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 0
BENCH_ARGS ?=

.PHONY: test-compat demo test asan gallery demo-test fuzz valgrind install bench bench-build bench-pacing deps-test \
        deps-demo deps-bench deps-fuzz deps-valgrind configure-demo clean help uninstall docs dist deb deb-test \
        abi-baseline deps-build tsan deps-tsan

deps-test:
	@./scripts/install-deps.sh test

deps-bench:
	@./scripts/install-deps.sh bench

deps-demo:
	@./scripts/install-deps.sh test demo

configure-demo: deps-demo
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELGRA_BUILD_EXAMPLES=ON $(CMAKE_ARGS)

demo: configure-demo
	cmake --build $(BUILD) -j $(JOBS) --target pelgra_demo
	$(BUILD)/examples/pelgra_demo --gallery $(BUILD)/gallery.png

gallery: configure-demo
	cmake --build $(BUILD) -j $(JOBS) --target gallery

demo-test: configure-demo
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) -L demo --output-on-failure

deps-fuzz:
	@./scripts/install-deps.sh fuzz

deps-valgrind:
	@./scripts/install-deps.sh test valgrind

test: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The binaries of make test, run again with sdl12-compat (SDL 1.2 over
# SDL 2) in front of whichever SDL 1.2 they were built against.
test-compat: test
	ldpath=$$(./scripts/fetch-sdl12-compat.sh $(BUILD)/sdl12-compat) && \
	  LD_LIBRARY_PATH=$$ldpath$${LD_LIBRARY_PATH:+:$$LD_LIBRARY_PATH} SDL_VIDEODRIVER=dummy \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps-test
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DPELGRA_SANITIZE=address,undefined $(CMAKE_ARGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:max_allocation_size_mb=256:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

deps-tsan:
	@./scripts/install-deps.sh test tsan

# The library and the one test that runs threads, built for ThreadSanitizer;
# any report fails it.
tsan: deps-tsan
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELGRA_SANITIZE=thread $(CMAKE_ARGS)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target threads_test
	SDL_VIDEODRIVER=dummy TSAN_OPTIONS=halt_on_error=1:exitcode=66 $(BUILD)-tsan/tests/threads_test

fuzz: deps-fuzz
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DPELGRA_BUILD_FUZZ=ON -DPELGRA_BUILD_TESTS=OFF -DPELGRA_SANITIZE=address,undefined $(CMAKE_ARGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	./fuzz/run.sh $(BUILD)-fuzz $(FUZZ_TIME) $(FUZZ_JOBS)

VALGRIND_OPTIONS = --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=definite,indirect,possible --child-silent-after-fork=yes --num-callers=40

# Memcheck wraps every test binary; the export, install, ABI, reference page,
# release file and include rule checks, which run no library code, are left
# out. CTest counts blocks still reachable at exit as defects;
# check_memcheck.cmake judges them.
valgrind: deps-valgrind
	cmake -S . -B $(BUILD)-valgrind -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(BUILD)-valgrind -j $(JOBS)
	rm -f $(BUILD)-valgrind/Testing/Temporary/MemoryChecker.*.log
	SDL_VIDEODRIVER=dummy ctest --test-dir $(BUILD)-valgrind -T memcheck --output-on-failure -j $(JOBS) \
	  -E '^(exported_symbols|install_consumers|abi_compatible|reference_pages|release_files|include_rules)$$' \
	  --overwrite MemoryCheckCommand=$$(command -v valgrind) \
	  --overwrite "MemoryCheckCommandOptions=$(VALGRIND_OPTIONS)"
	cmake -DLOGS=$(BUILD)-valgrind/Testing/Temporary -P tests/check_memcheck.cmake

bench-build: deps-bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPELGRA_BUILD_BENCH=ON -DPELGRA_BUILD_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD)-bench -j $(JOBS) --target pelgra_bench pelgra_pacing_bench

# The figures are medians of repetitions in one run; other work on the
# machine shows in them, so compare rows of one table only.
bench: bench-build
	$(BUILD)-bench/bench/pelgra_bench $(BENCH_ARGS)

bench-pacing: bench-build
	$(BUILD)-bench/bench/pelgra_pacing_bench

# ---------------------------------------------------------------------------
# Installing, packages, reference and ABI.

help:
	@sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' Makefile

deps-build:
	@./scripts/install-deps.sh build

# Only the library, in its own build directory, so that the test and demo
# builds keep their type and options.
install: deps-build
	cmake -S . -B $(BUILD)-install -DCMAKE_BUILD_TYPE=Release -DPELGRA_BUILD_TESTS=OFF \
	  $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX)) $(CMAKE_ARGS)
	cmake --build $(BUILD)-install -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)-install
	@DESTDIR="$(DESTDIR)" ./scripts/install-tree.sh installed $(BUILD)-install

uninstall:
	@DESTDIR="$(DESTDIR)" ./scripts/install-tree.sh uninstall $(BUILD)-install

docs: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target docs
	@echo "reference: $(BUILD)/docs/index.html, man pages in $(BUILD)/docs/man"

dist:
	@./scripts/make-dist.sh $(BUILD)

deb:
	@JOBS=$(JOBS) ./scripts/build-deb.sh $(BUILD)/deb

deb-test: deb
	./tests/package/check_packages.sh $(BUILD)/deb

abi-baseline: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target abi-baseline

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-valgrind $(BUILD)-bench $(BUILD)-install
