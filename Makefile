# Set-up and build in one command per job; CMake does the real work.
#   make test    install what is missing, build, run the whole test suite
#   make asan    the same suite under AddressSanitizer and UBSan
#   make install install into PREFIX (default /usr/local)
#   make bench   build the benchmarks in Release and print the table
#                (BENCH_ARGS passes options, e.g. --benchmark_filter=W2)

BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX  ?= /usr/local
CMAKE_ARGS ?=
BENCH_ARGS ?=

.PHONY: test asan install bench bench-build deps-test deps-bench clean

deps-test:
	@./scripts/install-deps.sh test

deps-bench:
	@./scripts/install-deps.sh bench

test: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps-test
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DPELGRA_SANITIZE=address,undefined $(CMAKE_ARGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

install: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

bench-build: deps-bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPELGRA_BUILD_BENCH=ON -DPELGRA_BUILD_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD)-bench -j $(JOBS) --target pelgra_bench

# The figures are medians of repetitions in one run; other work on the
# machine shows in them, so compare rows of one table only.
bench: bench-build
	$(BUILD)-bench/bench/pelgra_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench
