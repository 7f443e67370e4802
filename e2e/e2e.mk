# End-to-end tests in headless Chromium against build/web (see e2e/lib/browser.js).
E2E_JOBS ?= 4

.PHONY: test-e2e
test-e2e: web
	@$(call find_tests,e2e/*.test.js); node --test --test-concurrency=$(E2E_JOBS) $$tests
TEST_SUITES += test-e2e

.PHONY: bench-page
bench-page: web bench-before
	node bench/page-frame.js
BENCH_SUITES += bench-page

# The whole test flown by the demonstration pilot in one run, in real time.
.PHONY: bench-demo
bench-demo: web
	node bench/demo-all.js
BENCH_SUITES += bench-demo
