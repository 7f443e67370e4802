# The Debian package of the desktop program, in build/package.
PACKAGE_OUT := $(BUILD)/package

.PHONY: package test-package
package: host
	mkdir -p $(PACKAGE_OUT)
	host/package/build_deb.sh $(HOST_BIN) $(HOST_OUT)/icon_set $(PACKAGE_OUT)

test-package: package
	$(XVFB_RUN) host/package/check_package.sh $(PACKAGE_OUT)/skyrill_*.deb
TEST_SUITES += test-package
