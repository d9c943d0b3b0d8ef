# Drives the CMake build. `make demo` builds junctra alone and runs it on the bundled
# example intersection: it needs nothing but a C++ compiler, CMake and make. `make test`
# installs what the suite needs when it is missing (scripts/install-deps), then builds and
# runs the whole test suite. `make test-sanitize` runs the suite again under
# AddressSanitizer, LeakSanitizer and UBSan; `make fuzz` runs the libFuzzer
# targets (clang++) for FUZZ_SECONDS each; `make memcheck` runs the cases under valgrind;
# `make install` installs under PREFIX (and DESTDIR, when given); `make package` builds
# the Debian package in BUILD_DIR; `make bench` measures (bench/README.md).
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DJUNCTRA_WERROR=ON
endif

SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
# The suite's own targets: its libraries are required, not merely used when found.
SUITE_FLAGS = -DJUNCTRA_TESTS=ON -DJUNCTRA_TOOLS=ON

.PHONY: all build demo deps test install package clean test-sanitize fuzz fuzz-smoke memcheck \
  bench

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target junctra
	cd examples/main-street && $(abspath $(BUILD_DIR))/junctra

deps:
	bash scripts/install-deps

# Configured again each time: the libraries that deps has just installed are then found.
test: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(SUITE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@bash tests/skip_reasons.sh $(BUILD_DIR)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	cmake --build $(BUILD_DIR) --target package

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) $(SUITE_FLAGS) -DJUNCTRA_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	@bash tests/skip_reasons.sh $(SANITIZE_DIR)

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DJUNCTRA_FUZZ=ON -DJUNCTRA_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=20

memcheck: build
	bash tests/memcheck.sh $(BUILD_DIR)/junctra

# The benchmark: a Release build of its own, the micro-benchmarks, then every bench
# program, each run even when another missed a target or failed, then one summary table of
# every figure (bench/README.md). It fails only when a program found a wrong result (an
# output that differs from its checksum, a run that failed), never for a missed target.
# Installs Google Benchmark first when it is missing.
BENCH_DIR ?= build-release
BENCH_ARGS ?=
BENCH_PROGRAMS = junctra_bench junctra_scenario_bench junctra_compare_bench junctra_check_bench \
  junctra_report_bench junctra_as_run_bench
BENCH_SUMMARY = $(abspath $(BENCH_DIR))/bench-summary.md
bench:
	bash scripts/install-deps --bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DJUNCTRA_TESTS=OFF -DJUNCTRA_BENCH=ON \
	  -DJUNCTRA_TOOLS=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target junctra_micro junctra_gen $(BENCH_PROGRAMS)
	@rm -f $(BENCH_SUMMARY); failed=""; \
	$(BENCH_DIR)/bench/junctra_micro || failed="$$failed junctra_micro"; \
	for program in $(BENCH_PROGRAMS); do \
	  arguments=; [ $$program = junctra_bench ] && arguments="$(BENCH_ARGS)"; \
	  echo; echo "== $$program"; \
	  JUNCTRA_BENCH_SUMMARY=$(BENCH_SUMMARY) $(BENCH_DIR)/bench/$$program $$arguments || \
	    failed="$$failed $$program"; \
	done; \
	echo; echo "== summary"; echo; \
	echo "| figure | value | target | met |"; echo "|---|--:|---|---|"; \
	cat $(BENCH_SUMMARY) 2>/dev/null; \
	if [ -n "$$failed" ]; then echo; echo "wrong results or failed runs in:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR)
