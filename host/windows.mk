# The host core for Windows, cross-built with mingw-w64 into build/windows; its
# GoogleTest suite runs under wine in a scratch prefix there, never in ~/.wine.
WIN_OUT := $(BUILD)/windows
WIN_NATIVE := $(WIN_OUT)/native
WINE_PREFIX := $(abspath $(WIN_OUT)/wine)
WINE_HOME := $(abspath $(WIN_OUT)/wine-home)
WINE_ENV := WINEPREFIX=$(WINE_PREFIX) HOME=$(WINE_HOME) WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
WINE := $(WINE_ENV) /usr/lib/wine/wine64
# Korean Windows, in a prefix of its own: the ANSI code page 949, which wine takes
# from the locale it runs under, and a profile folder named in Hangul, which wine
# takes from the user name the prefix is made under. Without that locale in the C
# library wine reads the Unix names as ASCII, so it is compiled into the build.
WINE_KO_PREFIX := $(abspath $(WIN_OUT)/wine-ko)
WINE_KO_HOME := $(abspath $(WIN_OUT)/wine-home-ko)
WINE_KO_LOCALES := $(abspath $(WIN_OUT)/locales)
WINE_KO_ENV := WINEPREFIX=$(WINE_KO_PREFIX) HOME=$(WINE_KO_HOME) WINEDEBUG=-all \
  WINEDLLOVERRIDES='mscoree,mshtml=' LOCPATH=$(WINE_KO_LOCALES) LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 \
  USER=김하늘 LOGNAME=김하늘
# The records folder link of the listing test: wine cannot make one from Windows.
LINK_FIXTURE := drive_c/link-fixture/HarbenSim/drone

.PHONY: windows test-windows bench-windows
windows:
	cmake -S host -B $(WIN_NATIVE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WIN_NATIVE) --target letter_or_digit_ranges icon_set
	cmake -S host -B $(WIN_OUT) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath host/src/platform/win32/mingw-w64.cmake) \
	  -DNATIVE_BUILD_DIR=$(abspath $(WIN_NATIVE)) >/dev/null
	cmake --build $(WIN_OUT) -j$(HOST_JOBS)

$(WINE_PREFIX)/system.reg:
	mkdir -p $(WINE_HOME)
	$(WINE) wineboot --init
	$(WINE_ENV) /usr/lib/wine/wineserver --wait

$(WINE_KO_LOCALES)/ko_KR.UTF-8:
	mkdir -p $(WINE_KO_LOCALES)
	localedef -i ko_KR -f UTF-8 $@

$(WINE_KO_PREFIX)/system.reg: $(WINE_KO_LOCALES)/ko_KR.UTF-8
	mkdir -p $(WINE_KO_HOME)
	$(WINE_KO_ENV) /usr/lib/wine/wine64 wineboot --init
	$(WINE_KO_ENV) /usr/lib/wine/wineserver --wait

# The suite once as on Western Windows (code page 1252), once as on Korean Windows.
test-windows: windows $(WINE_PREFIX)/system.reg $(WINE_KO_PREFIX)/system.reg
	for prefix in $(WINE_PREFIX) $(WINE_KO_PREFIX); do \
	  mkdir -p $$prefix/$(LINK_FIXTURE) && ln -sfn . $$prefix/$(LINK_FIXTURE)/loop; done
	$(WINE) $(WIN_OUT)/host_tests.exe
	$(WINE_ENV) /usr/lib/wine/wineserver --wait
	$(WINE_KO_ENV) /usr/lib/wine/wine64 $(WIN_OUT)/host_tests.exe
	$(WINE_KO_ENV) /usr/lib/wine/wineserver --wait
TEST_SUITES += test-windows

# The listing over 2,000 records, under wine beside the same bench built for Linux.
bench-windows: windows $(WINE_PREFIX)/system.reg
	cmake --build $(WIN_NATIVE) --target bench_sessions_list
	$(WIN_NATIVE)/bench_sessions_list | sed 's/^/native: /'
	$(WINE) $(WIN_OUT)/bench_sessions_list.exe | tr -d '\r' | sed 's/^/wine:   /'
	$(WINE_ENV) /usr/lib/wine/wineserver --wait
BENCH_SUITES += bench-windows
