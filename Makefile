# Drives the CMake build. `make demo` runs junctra on the bundled example intersection;
# `make test` builds and runs the whole test suite. `make test-sanitize` runs the suite
# again under AddressSanitizer, LeakSanitizer and UBSan; `make fuzz` runs the libFuzzer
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

.PHONY: all build demo test install package clean test-sanitize fuzz fuzz-smoke memcheck bench

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	cd examples/main-street && ../../$(BUILD_DIR)/junctra

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	cmake --build $(BUILD_DIR) --target package

test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DJUNCTRA_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DJUNCTRA_FUZZ=ON -DJUNCTRA_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=20

memcheck: build
	bash tests/memcheck.sh $(BUILD_DIR)/junctra

# The benchmark: a Release build of its own, the micro-benchmarks, then the table of
# bench/README.md. Installs Google Benchmark first when it is missing.
BENCH_DIR ?= build-release
BENCH_ARGS ?=
bench:
	@[ -f /usr/include/benchmark/benchmark.h ] || { apt-get update && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libbenchmark-dev; }
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DJUNCTRA_TESTS=OFF -DJUNCTRA_BENCH=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target junctra_bench junctra_micro junctra_gen \
	  junctra_report_bench
	$(BENCH_DIR)/bench/junctra_micro
	$(BENCH_DIR)/bench/junctra_bench $(BENCH_ARGS)
	$(BENCH_DIR)/bench/junctra_report_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
