# End-to-end tests in headless Chromium against build/web (see e2e/lib/browser.js).
# Each page draws in software on the CPU: a test file per core, at most four.
# More at once on a machine with few cores starved the pages, whose answers then
# came later than the tests' waits.
E2E_JOBS ?= $(shell n=$$(nproc); echo $$(( n > 4 ? 4 : n )))
E2E_HEAVY_JOBS := $(shell echo $$(( $(E2E_JOBS) < 2 ? $(E2E_JOBS) : 2 )))
# Tests that load the machine on purpose (slow frames in a large window, many pages
# at once) run after the others: the demonstrations fly in real time and are scored,
# and a pilot starved of frames flies the emergency descent too slowly.
E2E_HEAVY := e2e/page-startplace.test.js e2e/page-airframes.test.js

.PHONY: test-e2e
test-e2e: web
	@$(call find_tests,e2e/*.test.js); \
	  node --test --test-concurrency=$(E2E_JOBS) $(filter-out $(E2E_HEAVY),$(wildcard e2e/*.test.js))
	node --test --test-concurrency=$(E2E_HEAVY_JOBS) $(E2E_HEAVY)
TEST_SUITES += test-e2e

.PHONY: bench-page
bench-page: web bench-before
	node bench/page-frame.js
BENCH_SUITES += bench-page

# Not a benchmark: where the controller's frame spends its time, function by function.
.PHONY: profile-page
profile-page: web
	node bench/frame-profile.js

# The whole test flown by the demonstration pilot in one run, in real time.
.PHONY: bench-demo
bench-demo: web
	node bench/demo-all.js
BENCH_SUITES += bench-demo

# A flight school's day of runs in one page: what grows or slows from run to run.
.PHONY: bench-long-day
bench-long-day: web
	node bench/long-day.js
BENCH_SUITES += bench-long-day
