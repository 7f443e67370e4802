# Simulation module. Native core, engine pieces and their GoogleTest suites are built
# with CMake in build/sim-native (rules below); the WebAssembly module comes from
# sim/wasm.mk, which adds its outputs to SIM_WEB_FILES.
SIM_WEB_FILES :=
include sim/wasm.mk
