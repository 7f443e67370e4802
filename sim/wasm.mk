# WebAssembly build of the simulation module (simcore.js + simcore_bg.wasm).
# Debian's em++ through emcmake, no emscripten ports. emcc names the wasm after
# its loader, so the loader is built as simcore_bg.js and published as
# simcore.js; it finds simcore_bg.wasm beside itself. The gzip copies are what a
# host may embed; they are never requested.
SIM_WASM := $(BUILD)/sim-wasm
SIM_MODULE_FILES := $(addprefix $(BUILD)/web/,simcore.js simcore_bg.wasm simcore.js.gz simcore_bg.wasm.gz)
SIM_WEB_FILES += $(SIM_MODULE_FILES)

.PHONY: sim-wasm
sim-wasm:
	@if [ ! -f $(SIM_WASM)/CMakeCache.txt ]; then \
	  emcmake cmake -S sim -B $(SIM_WASM) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS="-fno-exceptions" >/dev/null; fi
	cmake --build $(SIM_WASM) -j4 --target simcore_bg

# Published only when changed, so an unchanged module keeps its time stamps and
# its gzip copies are not made again.
define sim_publish
	@mkdir -p $(BUILD)/web
	@if ! cmp -s $(1) $(2) || [ ! -f $(2).gz ]; then cp $(1) $(2) && gzip -9n -c $(2) > $(2).gz; fi
endef

$(SIM_MODULE_FILES) &: sim-wasm
	$(call sim_publish,$(SIM_WASM)/src/web/simcore_bg.js,$(BUILD)/web/simcore.js)
	$(call sim_publish,$(SIM_WASM)/src/web/simcore_bg.wasm,$(BUILD)/web/simcore_bg.wasm)

# Module size and the time from page load to the first state.
.PHONY: bench-module
bench-module: web bench-before
	node bench/module-start.js
BENCH_SUITES += bench-module
