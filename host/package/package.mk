# The Debian package of the desktop program, in build/package.
PACKAGE_OUT := $(BUILD)/package
PACKAGE_CHECK_OUT := $(BUILD)/package-check

.PHONY: package test-package
# Emptied first, so the folder holds this build's package alone, never an older
# version beside it for `apt install ./build/package/skyrill_*.deb` to pick up too.
package: host
	rm -rf $(PACKAGE_OUT)
	mkdir -p $(PACKAGE_OUT)
	host/package/build_deb.sh $(HOST_BIN) $(HOST_OUT)/icon_set $(PACKAGE_OUT)

# The package checked is built under the strictest umask a builder may have: none
# of it may reach the package's modes.
test-package: host
	rm -rf $(PACKAGE_CHECK_OUT)
	mkdir -p $(PACKAGE_CHECK_OUT)
	umask 077 && host/package/build_deb.sh $(HOST_BIN) $(HOST_OUT)/icon_set $(PACKAGE_CHECK_OUT) >/dev/null
	$(XVFB_RUN) host/package/check_package.sh $(PACKAGE_CHECK_OUT)/skyrill_*.deb
TEST_SUITES += test-package
