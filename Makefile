# Top-level build. Each part keeps its own rules in a fragment beside its sources
# (sim/sim.mk, web/web.mk, host/host.mk, e2e/e2e.mk); this file only ties them together.
# Fragments add their suites to TEST_SUITES and their benchmarks to BENCH_SUITES.
SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
BUILD := build
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

TEST_SUITES :=
BENCH_SUITES :=

# Sets the shell variable `tests` to the files a pattern names; a pattern that names
# none fails the recipe, so a renamed test file never turns its suite into a silent pass.
find_tests = tests=$$(compgen -G '$(1)') || { echo 'no test file matches $(1)' >&2; exit 1; }

.PHONY: all setup web test test-suites bench bench-suites run serve clean
all: web

include sim/sim.mk
include web/web.mk
include host/host.mk
include host/windows.mk
include host/package/package.mk
include e2e/e2e.mk
include bench/bench.mk

# Packages may be missing on a fresh machine, and fragments query pkg-config when
# they are read, so the public targets set up first and then build in a new make.
setup:
	tools/setup.sh

test:
	tools/setup.sh
	$(MAKE) --no-print-directory test-suites

test-suites: $(TEST_SUITES)

bench:
	tools/setup.sh
	$(MAKE) --no-print-directory bench-suites

bench-suites: $(BENCH_SUITES)

run:
	tools/setup.sh
	$(MAKE) --no-print-directory web host
	$(HOST_BIN)

serve:
	tools/setup.sh
	$(MAKE) --no-print-directory web
	node tools/serve.mjs $(BUILD)/web

clean:
	rm -rf $(BUILD)
