# Thin wrapper over CMake. `make demo` builds the two programs and the demo game and prints its
# report, `make test` builds and runs every test: plain, then under AddressSanitizer and UBSan,
# then the suites that need more than the compiler (the page in Chromium, Windows under Wine,
# the release packages) where the machine has what they need. `make web` builds the page,
# `make package` the release files.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=
CONFIGURE = -G Ninja -DWERROR=$(WERROR) $(CMAKE_FLAGS)

.PHONY: all build demo test test-plain test-sanitize windows test-windows web test-web fuzz bench \
  bench-readme install package test-package test-format clean

all: build

build:
	cmake -S . -B $(BUILD) $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# Only what the demo needs: the two programs and the fixture tool that writes the demo game. The
# build's own lines go to a log, shown only when a step fails.
demo:
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) $(CONFIGURE) >$(BUILD)/demo-build.log 2>&1 && \
	  cmake --build $(BUILD) -j $(JOBS) --target ridedov ridedov-map demo-game \
	    >>$(BUILD)/demo-build.log 2>&1 || { cat $(BUILD)/demo-build.log; exit 1; }
	@cmake --build $(BUILD) --target demo -- --quiet

test-plain:
	cmake -S . -B $(BUILD) $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)-sanitize $(CONFIGURE) -DSANITIZE=ON
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# Every suite in turn (the native ones first), with a closing line for each it ran or skipped.
test:
	@MAKE="$(MAKE)" bash scripts/test-optional.sh

windows:
	bash scripts/windows.sh build

test-windows:
	bash scripts/windows.sh test

web:
	bash scripts/web.sh

test-web:
	BUILD=$(BUILD) WERROR=$(WERROR) JOBS=$(JOBS) bash scripts/test-web.sh

test-format:
	BUILD=$(BUILD) WERROR=$(WERROR) JOBS=$(JOBS) bash scripts/test-format.sh

fuzz:
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The measurements into bench/results.md; the README quotes that file only when asked.
bench:
	bash scripts/bench.sh

bench-readme:
	bash scripts/bench.sh --readme

package:
	bash scripts/package.sh

test-package:
	bash scripts/test-package.sh

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

# Every build folder this Makefile, its scripts and .ci/run make, and the npm packages a suite
# installed into the tree.
clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-windows build-web build-fuzz build-bench \
	  build-package build-format build-ci-fuzz build-ci-cross tests/*/node_modules
