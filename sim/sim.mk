# Simulation module. Native core, engine pieces and their GoogleTest suites are built
# with CMake in build/sim-native (rules below); the WebAssembly module comes from
# sim/wasm.mk, which adds its outputs to SIM_WEB_FILES.
SIM_WEB_FILES :=
include sim/wasm.mk

SIM_NATIVE := $(BUILD)/sim-native
SIM_FUZZ_DIR := $(BUILD)/sim-fuzz
SIM_FUZZ_TARGETS := fuzz_spec fuzz_field fuzz_command
# Seconds per fuzz target: short inside `make test`, longer for `make fuzz`.
SIM_FUZZ_TEST_SECONDS ?= 8
SIM_FUZZ_SECONDS ?= 60

.PHONY: sim-native test-sim sim-fuzz-build sim-fuzz-seeds test-fuzz fuzz bench-sim

sim-native:
	cmake -S sim -B $(SIM_NATIVE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(SIM_NATIVE) -j4

test-sim: sim-native
	ctest --test-dir $(SIM_NATIVE) --output-on-failure -j4
TEST_SUITES += test-sim

sim-fuzz-build:
	cmake -S sim -B $(SIM_FUZZ_DIR) -DSIM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(SIM_FUZZ_DIR) -j4

# Each target starts from the shipped tables or the seed commands and keeps what it
# finds in the corpus folder $(2) of the build folder; the sources' seeds stay
# untouched. The table targets start the whole module for every table they accept,
# and libFuzzer replays a whole corpus before its time limit counts, so the short
# runs of `make test` start afresh from the seeds each time and only `make fuzz`
# builds on what earlier runs found.
define sim_fuzz_run
	for t in $(SIM_FUZZ_TARGETS); do \
	  mkdir -p $(SIM_FUZZ_DIR)/$(2)/$$t; \
	  case $$t in \
	    fuzz_spec) seeds=$(SIM_FUZZ_DIR)/seeds/spec; extra=-dict=sim/fuzz/tables.dict ;; \
	    fuzz_field) seeds=$(SIM_FUZZ_DIR)/seeds/field; extra=-dict=sim/fuzz/tables.dict ;; \
	    fuzz_command) seeds=sim/fuzz/seeds/command; extra=-dict=sim/fuzz/command.dict ;; \
	  esac; \
	  echo "fuzz: $$t for $(1) s"; \
	  log=$(SIM_FUZZ_DIR)/$$t.log; \
	  $(SIM_FUZZ_DIR)/fuzz/$$t -max_total_time=$(1) -timeout=10 -print_final_stats=1 $$extra \
	    -artifact_prefix=$(SIM_FUZZ_DIR)/ $(SIM_FUZZ_DIR)/$(2)/$$t $$seeds >$$log 2>&1 \
	    || { cat $$log; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units)' $$log; \
	done
endef

# The table seeds: the shipped tables, and tables at the edge of what the scene can
# build, one mutation away from what it cannot.
sim-fuzz-seeds:
	mkdir -p $(SIM_FUZZ_DIR)/seeds/spec $(SIM_FUZZ_DIR)/seeds/field
	cp web/drone.json sim/fuzz/seeds/airframe/* $(SIM_FUZZ_DIR)/seeds/spec/
	cp web/course.json sim/fuzz/seeds/course/* $(SIM_FUZZ_DIR)/seeds/field/

test-fuzz: sim-fuzz-build sim-fuzz-seeds
	rm -rf $(SIM_FUZZ_DIR)/test-corpus
	$(call sim_fuzz_run,$(SIM_FUZZ_TEST_SECONDS),test-corpus)
TEST_SUITES += test-fuzz

fuzz: sim-fuzz-build sim-fuzz-seeds
	$(call sim_fuzz_run,$(SIM_FUZZ_SECONDS),corpus)

bench-sim: sim-native
	$(SIM_NATIVE)/bench/sim_core_bench --benchmark_min_time=0.2
BENCH_SUITES += bench-sim

.PHONY: bench-render
bench-render: web bench-before
	node bench/render-frame.js
BENCH_SUITES += bench-render
