# Front door to the CMake build: `make run` starts a program, `make test`
# runs every test. Both install what is missing first.
APP ?= morlingo
PRESET ?= default
BUILD_DIR := $(if $(filter asan,$(PRESET)),build-asan,build)

.PHONY: all setup configure program run debug test test-asan soak bench package screenshots clean

# JOBS=N builds with N jobs in place of the preset's.
JOBS_OPTION = $(if $(JOBS),--parallel $(JOBS))

all: configure
	cmake --build --preset $(PRESET) $(JOBS_OPTION)

setup:
	@tools/setup-packages

configure: setup
	cmake --preset $(PRESET)

# The runtime and the one program, not the tests.
program: configure
	cmake --build --preset $(PRESET) --target $(APP) $(JOBS_OPTION)

run: program
	$(BUILD_DIR)/bin/$(APP)

# Starts the program under gdb, which tells each handler as it runs: its
# control and event, the typed code, the texts it reads and writes.
debug: program
	gdb -q -x tools/debug-handlers.py -ex run --args $(BUILD_DIR)/bin/$(APP)

test: all
	ctest --preset $(PRESET)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/, leaks included.
test-asan:
	$(MAKE) test PRESET=asan

# The randomized event tests with STEPS steps each; FORMS_SEED=N replays a
# run. They run through CTest, so that PRESET=asan runs them with the
# sanitizer build's options. Qt Test's limit for a test function and CTest's
# for a test grow with the steps: 300 s and 50 ms a step, room for a busy
# machine, where a sanitizer step can take several times its usual 7 ms.
STEPS ?= 20000
SOAK_SECONDS = $(shell echo $$((300 + $(STEPS) / 20 > 2000000 ? 2000000 : 300 + $(STEPS) / 20)))
soak: all
	FORMS_STEPS=$(STEPS) QTEST_FUNCTION_TIMEOUT=$(SOAK_SECONDS)000 \
	  ctest --preset $(PRESET) --timeout $(SOAK_SECONDS) --verbose -L random

# The start-up figures come first: right after the large-text benchmark has
# given back its memory, Morlingo's start-up runs several per cent slower.
bench: configure
	cmake --build --preset $(PRESET) --target benchmarks
	benchmarks/desktop-benchmarks $(BUILD_DIR)/bin $(BENCH_ARGS)  # BENCH_ARGS=--long: tick 72 too
	benchmarks/start-up-instructions $(BUILD_DIR)/bin
	$(BUILD_DIR)/bin/window_icon_benchmark
	$(BUILD_DIR)/bin/search_benchmark
	$(BUILD_DIR)/bin/large_text_benchmark

# The Debian package, built by dpkg-buildpackage from debian/ in a clean copy
# of the tree, lands in build/ with its .buildinfo and .changes; the build
# runs the whole suite unless DEB_BUILD_OPTIONS=nocheck. JOBS=N sets the
# number of jobs, by default one a core.
JOBS ?= auto
package: setup
	packaging/build-package.sh build -j$(JOBS)

# PNGs of every window and box into docs/screenshots/, for the README.
screenshots: configure
	cmake --build --preset $(PRESET) --target screenshots

clean:
	rm -rf $(BUILD_DIR)
