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

.PHONY: all deps configure build test play clean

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

clean:
	rm -rf build
