#include <gtest/gtest.h>

#include "hmac_sha256.h"
#include "system_os.h"

namespace {

// The system's own HMAC-SHA-256 gives the published answers.
TEST(HmacSha256, KnownAnswers) {
  SystemOs os;
  struct Case { std::string key, message, want; };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A key longer than one block is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      // A message whose padding spills into a second block.
      {"k", std::string(56, 'm'), "4eab6ba51500389e351573e6536d07686cef99348b6bce14c72ad88d37e3e043"},
  };
  for (const Case& c : cases) EXPECT_EQ(hmac_sha256_hex(os, c.key, c.message), c.want) << c.message;
}

// A system that cannot compute it gives no text rather than a wrong one.
TEST(HmacSha256, NothingWhenTheSystemFails) {
  struct NoHmacOs : SystemOs {
    Result<std::string> hmac_sha256(std::string_view, std::string_view) const override {
      return Result<std::string>::fail("no HMAC here");
    }
  };
  EXPECT_EQ(hmac_sha256_hex(NoHmacOs(), "Jefe", "what do ya want for nothing?"), "");
}

}  // namespace
