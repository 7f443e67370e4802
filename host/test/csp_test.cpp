#include <gtest/gtest.h>

#include "app_config.h"
#include "csp.h"

namespace {

// Every directive the page's policy holds, and nothing looser: scripts only from the
// page and the shell's own, connections only to the page, the bridge and the maker.
TEST(ContentSecurityPolicy, AllowsThePageItsOwnScriptsAndTheMakersServersOnly) {
  const std::string admin = std::string(app_config::kAdminOrigin) + " " + app_config::kAdminCdnOrigin;
  struct Case { std::vector<std::string> hashes; std::string script_src; };
  const Case cases[] = {
      {{}, "'self' 'wasm-unsafe-eval'"},
      {{"'sha256-AAAA'"}, "'self' 'wasm-unsafe-eval' 'sha256-AAAA'"},
      {{"'sha256-AAAA'", "'sha256-BBBB'"}, "'self' 'wasm-unsafe-eval' 'sha256-AAAA' 'sha256-BBBB'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(content_security_policy(c.hashes),
              "default-src 'self'; script-src " + c.script_src +
                  "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' data: blob:; "
                  "connect-src 'self' ipc: " + admin + "; worker-src 'self' blob:")
        << c.hashes.size();
  }
}

}  // namespace
