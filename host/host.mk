# Desktop program: GTK3 + WebKitGTK shell over a plain C++ core, built with CMake in
# build/host. The page folder build/web is compressed into the program at build time.
HOST_OUT := $(BUILD)/host
HOST_JOBS ?= 4

.PHONY: host test-host bench-host
host:
	cmake -S host -B $(HOST_OUT) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(HOST_OUT) -j$(HOST_JOBS)

test-host: host
	cd $(HOST_OUT) && ctest --output-on-failure -j$(HOST_JOBS)
TEST_SUITES += test-host

bench-host: host
	$(HOST_OUT)/bench_sessions_list
BENCH_SUITES += bench-host
