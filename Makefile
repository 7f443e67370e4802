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
FUZZ_SUITES :=

# Sets the shell variable `tests` to the files a pattern names; a pattern that names
# none fails the recipe, so a renamed test file never turns its suite into a silent pass.
find_tests = tests=$$(compgen -G '$(1)') || { echo 'no test file matches $(1)' >&2; exit 1; }

# libFuzzer runs of the targets $(2) built in $(1)/fuzz, $(3) seconds each, keeping
# what they find in the corpus folder $(4) of $(1); FUZZ_INPUTS_<target> names a
# target's seeds and options, and the sources' seeds stay untouched.
fuzz_run = $(foreach t,$(2),$(call fuzz_one,$(1),$(t),$(3),$(4)))
fuzz_one = mkdir -p $(1)/$(4)/$(2); echo "fuzz: $(2) for $(3) s"; \
  $(1)/fuzz/$(2) -max_total_time=$(3) -timeout=10 -print_final_stats=1 -artifact_prefix=$(1)/ \
    $(1)/$(4)/$(2) $(FUZZ_INPUTS_$(2)) >$(1)/$(2).log 2>&1 || { cat $(1)/$(2).log; exit 1; }; \
  grep -E '^(Done|stat::number_of_executed_units)' $(1)/$(2).log;
# The short runs of `make test`: libFuzzer replays a whole corpus before its time
# limit counts, so they start afresh from the seeds each time and only `make fuzz`
# builds on what earlier runs found.
fuzz_short_run = rm -rf $(1)/test-corpus; $(call fuzz_run,$(1),$(2),$(3),test-corpus)

.PHONY: all setup web test test-suites bench bench-suites fuzz run serve clean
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

fuzz: $(FUZZ_SUITES)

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
