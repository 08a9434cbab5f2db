# The two commands of the README, plus a few for developers.
#   make run    installs what is missing, builds, opens the program
#   make test   installs what is missing, builds, runs every test
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench package install check-sanitize fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-window $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-bench $(BUILD)

package: build
	@cd $(BUILD) && cpack -G DEB

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The core, the terminal tool and the window tests again, built with the
# address and undefined-behaviour sanitizers; any report fails the run.
check-sanitize: deps
	@scripts/check-sanitize build-sanitize $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, from the seed corpus.
fuzz: deps
	@scripts/run-fuzz build-fuzz $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
