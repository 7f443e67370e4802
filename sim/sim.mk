# Simulation module: native core with its tests, and the WebAssembly build.
SIM_WEB_FILES :=
