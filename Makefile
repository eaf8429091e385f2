# The two commands that matter: `make play` and `make test`.
BUILD_TYPE ?= Release
SANITIZE   ?= 0
WERROR     ?= 0
JOBS       ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build/sanitize
CMAKE_FLAGS += -DDEEPCAST_SANITIZE=ON
BUILD_TYPE := Debug
else
BUILD_DIR ?= build/$(shell echo $(BUILD_TYPE) | tr A-Z a-z)
endif
ifeq ($(WERROR),1)
CMAKE_FLAGS += -DDEEPCAST_WERROR=ON
endif

.PHONY: all deps configure build test play fuzz clean

all: build

deps:
	@scripts/install-deps --quiet

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

play: build
	@$(BUILD_DIR)/app/deepcast --version

# Each harness runs FUZZ_SECONDS on a scratch copy of its seed corpus (tests/fuzz/corpus/NAME).
FUZZ_SECONDS ?= 60
FUZZ_DIR := build/fuzz
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEEPCAST_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ_DIR)/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$f | sed 's/^fuzz_//'); work=$(FUZZ_DIR)/work/$$name; mkdir -p $$work; \
	  echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$work tests/fuzz/corpus/$$name 2>&1 | \
	    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' || exit 1; \
	done

clean:
	rm -rf build
