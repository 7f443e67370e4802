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

.PHONY: sim-native test-sim sim-fuzz-build sim-fuzz-seeds test-fuzz fuzz-sim bench-sim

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

FUZZ_INPUTS_fuzz_spec := $(SIM_FUZZ_DIR)/seeds/spec -dict=sim/fuzz/tables.dict
FUZZ_INPUTS_fuzz_field := $(SIM_FUZZ_DIR)/seeds/field -dict=sim/fuzz/tables.dict
FUZZ_INPUTS_fuzz_command := sim/fuzz/seeds/command -dict=sim/fuzz/command.dict

# The table seeds: the shipped tables, and tables at the edge of what the scene can
# build, one mutation away from what it cannot.
sim-fuzz-seeds:
	mkdir -p $(SIM_FUZZ_DIR)/seeds/spec $(SIM_FUZZ_DIR)/seeds/field
	cp web/drone.json sim/fuzz/seeds/airframe/* $(SIM_FUZZ_DIR)/seeds/spec/
	cp web/course.json sim/fuzz/seeds/course/* $(SIM_FUZZ_DIR)/seeds/field/

test-fuzz: sim-fuzz-build sim-fuzz-seeds
	$(call fuzz_short_run,$(SIM_FUZZ_DIR),$(SIM_FUZZ_TARGETS),$(SIM_FUZZ_TEST_SECONDS))
TEST_SUITES += test-fuzz

fuzz-sim: sim-fuzz-build sim-fuzz-seeds
	$(call fuzz_run,$(SIM_FUZZ_DIR),$(SIM_FUZZ_TARGETS),$(SIM_FUZZ_SECONDS),corpus)
FUZZ_SUITES += fuzz-sim

bench-sim: sim-native
	$(SIM_NATIVE)/bench/sim_core_bench --benchmark_min_time=0.2
BENCH_SUITES += bench-sim

.PHONY: bench-render
bench-render: web bench-before
	node bench/render-frame.js
BENCH_SUITES += bench-render
