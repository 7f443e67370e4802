# The host core for Windows, cross-built with mingw-w64 into build/windows; its
# GoogleTest suite runs under wine in a scratch prefix there, never in ~/.wine.
WIN_OUT := $(BUILD)/windows
WIN_NATIVE := $(WIN_OUT)/native
WINE_PREFIX := $(abspath $(WIN_OUT)/wine)
WINE_ENV := WINEPREFIX=$(WINE_PREFIX) HOME=$(abspath $(WIN_OUT)/wine-home) WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
WINE := $(WINE_ENV) /usr/lib/wine/wine64
# The records folder link of the listing test: wine cannot make one from Windows.
WINE_LINK_FIXTURE := $(WINE_PREFIX)/drive_c/link-fixture/HarbenSim/drone

.PHONY: windows test-windows bench-windows
windows:
	cmake -S host -B $(WIN_NATIVE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WIN_NATIVE) --target letter_or_digit_ranges icon_set
	cmake -S host -B $(WIN_OUT) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath host/src/platform/win32/mingw-w64.cmake) \
	  -DNATIVE_BUILD_DIR=$(abspath $(WIN_NATIVE)) >/dev/null
	cmake --build $(WIN_OUT) -j$(HOST_JOBS)

$(WINE_PREFIX)/system.reg:
	mkdir -p $(WIN_OUT)/wine-home
	$(WINE) wineboot --init
	$(WINE_ENV) /usr/lib/wine/wineserver --wait

test-windows: windows $(WINE_PREFIX)/system.reg
	mkdir -p $(WINE_LINK_FIXTURE) && ln -sfn . $(WINE_LINK_FIXTURE)/loop
	$(WINE) $(WIN_OUT)/host_tests.exe
	$(WINE_ENV) /usr/lib/wine/wineserver --wait
TEST_SUITES += test-windows

# The listing over 2,000 records, under wine beside the same bench built for Linux.
bench-windows: windows $(WINE_PREFIX)/system.reg
	cmake --build $(WIN_NATIVE) --target bench_sessions_list
	$(WIN_NATIVE)/bench_sessions_list | sed 's/^/native: /'
	$(WINE) $(WIN_OUT)/bench_sessions_list.exe | tr -d '\r' | sed 's/^/wine:   /'
	$(WINE_ENV) /usr/lib/wine/wineserver --wait
BENCH_SUITES += bench-windows
