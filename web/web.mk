# The page folder build/web: the page files as they stand in web/ (its tests stay
# behind), with the simulation module added by sim/sim.mk.
WEB_OUT := $(BUILD)/web
WEB_SOURCES := $(shell find web -type f ! -path 'web/test/*' ! -name '*.mk' 2>/dev/null)
WEB_COPIES := $(patsubst web/%,$(WEB_OUT)/%,$(filter-out web/index.html,$(WEB_SOURCES)))

web: $(WEB_COPIES) $(SIM_WEB_FILES) $(WEB_OUT)/build.json $(WEB_OUT)/index.html

# The build tag the page puts on its table requests: a digest of what was built, so a
# new build is never answered from a cache and an unchanged one always can be.
$(WEB_OUT)/build.json: $(WEB_SOURCES) $(SIM_WEB_FILES)
	@mkdir -p $(dir $@)
	printf '{"v":"%s"}\n' "$$(cat $^ | sha1sum | cut -c1-10)" > $@

# The page with its preload hints, which name this build's tag in the tables' addresses.
$(WEB_OUT)/index.html: web/index.html $(WEB_OUT)/build.json tools/preload_hints.mjs $(filter %.js,$(WEB_SOURCES))
	node tools/preload_hints.mjs web $(WEB_OUT)/build.json > $@

$(WEB_OUT)/%: web/%
	@mkdir -p $(dir $@)
	cp $< $@

.PHONY: test-web
test-web:
	@$(call find_tests,web/test/*.test.js); node --test $$tests
TEST_SUITES += test-web
