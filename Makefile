# The two commands that matter: `make play` and `make test`.
BUILD_TYPE ?= Release
SANITIZE   ?= 0
WERROR     ?= 0
JOBS       ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build/sanitize
CMAKE_FLAGS += -DDEEPCAST_SANITIZE=ON -DDEEPCAST_VALIDATE_CACHES=ON
BUILD_TYPE := Debug
else
BUILD_DIR ?= build/$(shell echo $(BUILD_TYPE) | tr A-Z a-z)
endif
ifeq ($(WERROR),1)
CMAKE_FLAGS += -DDEEPCAST_WERROR=ON
endif

.PHONY: all deps deps-arm64 configure build test test-arm64 play fuzz soak bench bench-build fuzz-build format tidy clean

all: build

deps:
	@scripts/install-deps --quiet

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole project cross-built for arm64 (the phones' processor) and its tests run under qemu's
# user-mode emulator. Left out: the window test, whose 3 s of real time are too few for the
# emulated game to draw its screen.
ARM64_DIR ?= build/arm64
ARM64_SKIP ?= Window.*
deps-arm64:
	@scripts/install-deps --arm64 --quiet

test-arm64: deps-arm64
	@cmake -S . -B $(ARM64_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) \
	  $(CMAKE_FLAGS) >/dev/null
	@CCACHE_BASEDIR=$(CURDIR) cmake --build $(ARM64_DIR) -j $(JOBS)
	@cd $(ARM64_DIR) && GTEST_FILTER='-$(ARM64_SKIP)' ctest --output-on-failure -j $(JOBS)

# Rewrites every source as .clang-format says; `make test` fails while one is not.
format:
	@cmake -DSOURCE_DIR=$(CURDIR) -DCLANG_FORMAT=$$(command -v clang-format-14 || command -v clang-format) -DFIX=ON \
	  -P cmake/CheckFormat.cmake

# clang-tidy with .clang-tidy's checks over every source the build compiles (its
# compile_commands.json); any finding fails. The findings are in $(BUILD_DIR)/tidy.log.
TIDY := $(shell command -v run-clang-tidy-14 || command -v run-clang-tidy)
tidy: configure
	@test -n "$(TIDY)" || { echo "tidy: run-clang-tidy not found (scripts/install-deps installs clang-tidy)"; exit 1; }
	@if $(TIDY) -p $(BUILD_DIR) -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option \
	    '$(CURDIR)/(engine|game|services|content|app|tests|bench)/' > $(BUILD_DIR)/tidy.log 2>&1; then \
	  echo "tidy: $$(grep -c '^clang-tidy' $(BUILD_DIR)/tidy.log) sources clean"; \
	else \
	  sed 's/\x1b\[[0-9;]*m//g' $(BUILD_DIR)/tidy.log | grep -E '(warning|error): ' | sort -u; \
	  echo "tidy: findings above (all of it in $(BUILD_DIR)/tidy.log)"; exit 1; \
	fi

play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/app/deepcast; \
	else \
	  echo "play: no screen (DISPLAY and WAYLAND_DISPLAY unset): the bot plays 120 s headless, last frame in build/play-screenshot.png"; \
	  mkdir -p build && $(BUILD_DIR)/app/deepcast --autoplay --seconds 120 --screenshot build/play-screenshot.png; \
	fi

# Two simulated hours of autoplay with the game's invariants checked every frame (`make test`
# plays ten minutes of the same).
SOAK_SECONDS ?= 7200
soak: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DEEPCAST_SOAK_SECONDS=$(SOAK_SECONDS) \
	  $(BUILD_DIR)/tests/test_reliability --gtest_filter='Soak.*' --gtest_brief=1

# Each harness runs FUZZ_SECONDS on a scratch copy of its seed corpus (tests/fuzz/corpus/NAME).
# A crash, a leak, a broken property or an input slower than 10 s stops the run; the input that
# did it is kept in build/fuzz/work/NAME/ and the log in build/fuzz/work/NAME.log.
FUZZ_SECONDS ?= 60
FUZZ_DIR := build/fuzz
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEEPCAST_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ_DIR)/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$f | sed 's/^fuzz_//'); work=$(FUZZ_DIR)/work/$$name; mkdir -p $$work; \
	  echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 -artifact_prefix=$$work/ \
	      $$work tests/fuzz/corpus/$$name > $$work.log 2>&1; then \
	    grep -E 'ERROR|SUMMARY|Test unit written' $$work.log; \
	    echo "fuzz: $$name found a fault; see $$work.log"; exit 1; \
	  fi; \
	  grep -E 'stat::number_of_executed_units|^Done' $$work.log; \
	done

# Every benchmark, in Release, written to bench/results.json: the physics step against bare Bullet,
# the flock and the chest rope, whole game frames, drawing, and the autoplay process itself
# (`deepcast --headless --autoplay --seconds 3600`, with its peak memory). Takes a few minutes.
BENCH_DIR := build/bench
bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEEPCAST_BENCH=ON -DDEEPCAST_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target deepcast_bench
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BENCH_DIR)/bench/deepcast_bench \
	  --benchmark_out=bench/results.json --benchmark_out_format=json

# CI compiles the benchmarks and the fuzz harnesses (without running them) so they keep building.
bench-build: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEEPCAST_BENCH=ON -DDEEPCAST_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target deepcast_bench

fuzz-build: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEEPCAST_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

clean:
	rm -rf build
