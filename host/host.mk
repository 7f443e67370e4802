# Desktop program: GTK3 + WebKitGTK shell over a plain C++ core, built with CMake in
# build/host. The page folder build/web is compressed into the program at build time;
# the test build (drone-trainer-test) also carries e2e/fixtures under /test/.
HOST_OUT := $(BUILD)/host
HOST_JOBS ?= 4
HOST_BIN := $(HOST_OUT)/drone-trainer
# The virtual display the program is started under. Xvfb starts over whenever its
# last client has gone, and refuses whoever connects meanwhile: on a busy machine
# a start right after the previous one ended found no display and gave up at once.
XVFB_RUN := xvfb-run -a -s '-screen 0 1920x1080x24 -noreset'

.PHONY: host test-host test-host-native test-host-e2e bench-host
host: web
	cmake -S host -B $(HOST_OUT) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DWEB_DIR=$(abspath $(WEB_OUT)) -DTEST_PAGES_DIR=$(abspath e2e/fixtures) >/dev/null
	cmake --build $(HOST_OUT) -j$(HOST_JOBS)

test-host-native: host
	cd $(HOST_OUT) && ctest --output-on-failure -j$(HOST_JOBS)

# The real program under a virtual display; its tests start it themselves.
test-host-e2e: host
	@$(call find_tests,e2e/host/*.test.js); \
	  $(XVFB_RUN) node --test --test-concurrency=1 $$tests

test-host: test-host-native test-host-e2e
TEST_SUITES += test-host

bench-host: host
	$(HOST_OUT)/bench_sessions_list
	$(XVFB_RUN) node e2e/host/first-paint.bench.mjs
BENCH_SUITES += bench-host

# libFuzzer targets over what the program reads from outside (host/fuzz), built
# with clang in their own folder and run by the shared rules (fuzz_run, Makefile).
HOST_FUZZ_DIR := $(BUILD)/host-fuzz
HOST_FUZZ_TARGETS := fuzz_json_text fuzz_record_names fuzz_record_file fuzz_bridge fuzz_sim_config
HOST_FUZZ_TEST_SECONDS ?= 5
HOST_FUZZ_SECONDS ?= 120
FUZZ_INPUTS_fuzz_json_text := host/fuzz/seeds/json -dict=host/fuzz/host.dict
FUZZ_INPUTS_fuzz_record_names := host/fuzz/seeds/names -dict=host/fuzz/host.dict
FUZZ_INPUTS_fuzz_record_file := host/fuzz/seeds/record -dict=host/fuzz/host.dict
FUZZ_INPUTS_fuzz_bridge := host/fuzz/seeds/bridge -dict=host/fuzz/host.dict
FUZZ_INPUTS_fuzz_sim_config := host/fuzz/seeds/config -dict=host/fuzz/host.dict

.PHONY: host-fuzz-build test-host-fuzz fuzz-host
host-fuzz-build:
	cmake -S host -B $(HOST_FUZZ_DIR) -DHOST_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
	cmake --build $(HOST_FUZZ_DIR) -j$(HOST_JOBS) --target host_fuzz

test-host-fuzz: host-fuzz-build
	$(call fuzz_short_run,$(HOST_FUZZ_DIR),$(HOST_FUZZ_TARGETS),$(HOST_FUZZ_TEST_SECONDS))
TEST_SUITES += test-host-fuzz

fuzz-host: host-fuzz-build
	$(call fuzz_run,$(HOST_FUZZ_DIR),$(HOST_FUZZ_TARGETS),$(HOST_FUZZ_SECONDS),corpus)
FUZZ_SUITES += fuzz-host
