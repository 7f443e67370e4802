# Desktop program: GTK3 + WebKitGTK shell over a plain C++ core, built with CMake in
# build/host. The page folder build/web is compressed into the program at build time;
# the test build (drone-trainer-test) also carries e2e/fixtures under /test/.
HOST_OUT := $(BUILD)/host
HOST_JOBS ?= 4
HOST_BIN := $(HOST_OUT)/drone-trainer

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
	  xvfb-run -a -s '-screen 0 1920x1080x24' node --test --test-concurrency=1 $$tests

test-host: test-host-native test-host-e2e
TEST_SUITES += test-host

bench-host: host
	$(HOST_OUT)/bench_sessions_list
	xvfb-run -a -s '-screen 0 1920x1080x24' node e2e/host/first-paint.bench.mjs
BENCH_SUITES += bench-host
