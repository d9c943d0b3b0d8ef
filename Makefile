# Drives the CMake build. `make demo` runs junctra on the bundled example intersection;
# `make test` builds and runs the whole test suite; `make bench` measures (bench/README.md).
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifneq ($(CI),)
CMAKE_FLAGS += -DJUNCTRA_WERROR=ON
endif

.PHONY: all build demo test bench clean

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	cd examples/main-street && ../../$(BUILD_DIR)/junctra

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The benchmark: a Release build of its own, the micro-benchmarks, then the table of
# bench/README.md. Installs Google Benchmark first when it is missing.
BENCH_DIR ?= build-release
BENCH_ARGS ?=
bench:
	@[ -f /usr/include/benchmark/benchmark.h ] || { apt-get update && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libbenchmark-dev; }
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DJUNCTRA_TESTS=OFF -DJUNCTRA_BENCH=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/bench/junctra_micro
	$(BENCH_DIR)/bench/junctra_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR)
