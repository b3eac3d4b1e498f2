# Front door to the CMake build: `make run` starts a program, `make test`
# runs every test. Both install what is missing first.
APP ?= morlingo
PRESET ?= default
BUILD_DIR := build

.PHONY: all setup configure run test bench clean

all: configure
	cmake --build --preset $(PRESET)

setup:
	@tools/setup-packages

configure: setup
	@cmake --preset $(PRESET) >/dev/null

run: all
	$(BUILD_DIR)/bin/$(APP)

test: all
	ctest --preset $(PRESET)

bench: configure
	cmake --build --preset $(PRESET) --target benchmarks
	$(BUILD_DIR)/bin/search_benchmark

clean:
	rm -rf $(BUILD_DIR)
