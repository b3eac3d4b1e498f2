# Front door to the CMake build: `make run` starts a program, `make test`
# runs every test. Both install what is missing first.
APP ?= morlingo
PRESET ?= default
BUILD_DIR := build

.PHONY: all setup configure run test test-asan soak bench package screenshots clean

all: configure
	cmake --build --preset $(PRESET)

setup:
	@tools/setup-packages

configure: setup
	cmake --preset $(PRESET)

run: all
	$(BUILD_DIR)/bin/$(APP)

test: all
	ctest --preset $(PRESET)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/, leaks included.
test-asan:
	$(MAKE) test PRESET=asan

# The randomized event tests with STEPS steps each; FORMS_SEED=N replays a run.
STEPS ?= 20000
RANDOM_EVENT_TESTS := morlingo_random_events_test vandrel_random_events_test quobbin_random_events_test
soak: all
	@for test in $(RANDOM_EVENT_TESTS); do \
	  FORMS_STEPS=$(STEPS) QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/$$test || exit 1; \
	done

bench: configure
	cmake --build --preset $(PRESET) --target benchmarks
	$(BUILD_DIR)/bin/search_benchmark
	$(BUILD_DIR)/bin/large_text_benchmark
	benchmarks/desktop-benchmarks $(BUILD_DIR)/bin $(BENCH_ARGS)  # BENCH_ARGS=--long: tick 72 too

# The Debian package lands in $(BUILD_DIR)/; only what it holds is built.
package: configure
	cmake --build --preset $(PRESET) --target package_contents
	cmake --build --preset $(PRESET) --target package

# PNGs of every window and box into docs/screenshots/, for the README.
screenshots: configure
	cmake --build --preset $(PRESET) --target screenshots

clean:
	rm -rf $(BUILD_DIR)
