# The page as built at BENCH_BEFORE, which the frame benchmarks run beside today's
# (bench/frame-probe.js): built once per revision, from that revision's own tree.
# The default is the tree before the frame cost work.
BENCH_BEFORE ?= d3518cf
BENCH_BEFORE_DIR := $(BUILD)/before-$(BENCH_BEFORE)
export BENCH_BEFORE_WEB := $(BENCH_BEFORE_DIR)/web

.PHONY: bench-before
bench-before:
	@if [ -f $(BENCH_BEFORE_WEB)/simcore.js ]; then exit 0; fi; \
	if ! git rev-parse -q --verify '$(BENCH_BEFORE)^{commit}' >/dev/null; then \
	  echo "bench: no revision $(BENCH_BEFORE) to set beside today's"; exit 0; fi; \
	rm -rf $(BENCH_BEFORE_DIR) && mkdir -p $(BENCH_BEFORE_DIR)/src && \
	git archive $(BENCH_BEFORE) | tar -x -C $(BENCH_BEFORE_DIR)/src && \
	ln -s $(CURDIR)/node_modules $(BENCH_BEFORE_DIR)/src/node_modules && \
	$(MAKE) -C $(BENCH_BEFORE_DIR)/src --no-print-directory web BUILD=$(abspath $(BENCH_BEFORE_DIR))
