# The two commands of the README, plus a few for developers (scripts/make
# runs them where make itself is not installed yet).
#   make run    installs what is missing, builds, opens the program
#   make test   installs what is missing, builds, runs every test

# The build's own make runs print no "Entering/Leaving directory" lines.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench package install check-sanitize fuzz cross-test clean

all: build

# Each command installs what it needs (scripts/install-deps SET): building
# and running the window for run, build and install; the test tools as well
# for test and bench. A fresh build folder for the window alone is configured
# without the tests and benchmarks, whose libraries it may lack; test and
# bench switch them on.
DEPS_SET = run
BUILD_KIND = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF -DLIMITCALC_BENCH=OFF)
test bench: DEPS_SET = test
test bench: BUILD_KIND = -DBUILD_TESTING=ON -DLIMITCALC_BENCH=ON

deps:
	@scripts/install-deps $(DEPS_SET)

configure: deps
	@cmake -S . -B $(BUILD) $(BUILD_KIND) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-window $(BUILD)

# Every test but the slow one (label slow: a fresh Debian root made from
# nothing, where CI runs this very command): ctest -L slow in $(BUILD).
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

bench: build
	@scripts/run-bench $(BUILD)

# The Debian packages, built by dpkg-buildpackage -us -uc -b from a copy of
# the tree in $(BUILD)/package: $(BUILD)/limitcalc_<version>_<arch>.deb, its
# -dbgsym package, .buildinfo and .changes.
package:
	@scripts/install-deps package
	@packaging/build-package.sh --source=. --work=$(BUILD)/package --out=$(BUILD) --jobs=$(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The core, the terminal tool and the window tests again, built with the
# address and undefined-behaviour sanitizers; any report fails the run.
check-sanitize:
	@scripts/install-deps sanitize
	@scripts/check-sanitize build-sanitize $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, from the seed corpus.
fuzz:
	@scripts/install-deps fuzz
	@scripts/run-fuzz build-fuzz $(FUZZ_SECONDS) $(JOBS)

# The core and the terminal tool cross-built for ARCH (arm64, s390x, i386,
# armhf or ppc64el) with Debian's cross toolchain, their tests run under QEMU,
# and their results compared with this machine's: make cross-test ARCH=s390x
ARCH ?= arm64
CROSS_ARCHES = arm64 s390x i386 armhf ppc64el
cross-test:
	@scripts/install-deps cross $(ARCH)
	@scripts/cross-test $(ARCH) build-cross-$(ARCH) $(JOBS)

# Both programs for Windows x86-64 (MinGW-w64), the libraries cross-built once
# from Debian's source packages and cached under ~/.cache/limitcalc-windows;
# the portable zip and the MSI installer in build-windows/. windows-test runs
# their tests under Wine (the window on a private X server).
.PHONY: windows windows-test
windows:
	@scripts/install-deps windows
	@scripts/build-windows build-windows $(JOBS)

windows-test: windows
	@scripts/windows-test build-windows $(JOBS)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(CROSS_ARCHES:%=build-cross-%) build-fresh-root \
	       $(BUILD)-soft-extended
