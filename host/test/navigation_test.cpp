/*
 * Checks judge_navigation over a table of addresses, each tried with or without a user gesture,
 * against the page origin given as the second argument. The origin itself and blobs made under it
 * load. http and https addresses open outside, but only when clicked. Every other scheme is
 * refused.
 */
#include <gtest/gtest.h>

#include "navigation.h"

namespace {

TEST(Navigation, OnlyOwnPagesLoadAndClickedWebAddressesGoOutside) {
  struct Case { const char* uri; bool gesture; Navigation want; };
  // The origin must match as a whole host, so a host that only begins with localhost is refused. A
  // blob counts as the origin's only when the address inside it is the origin's.
  const Case cases[] = {
      {"drone://localhost/index.html", false, Navigation::load},
      {"drone://localhost/index.html?start=exam#x", true, Navigation::load},
      {"drone://localhost", false, Navigation::load},
      {"blob:drone://localhost/6a1f0c2e-2b7e-4b55-9d7e-1f2d3c4b5a69", true, Navigation::load},
      {"drone://localhost.evil/index.html", false, Navigation::refuse},
      {"drone://localhostx/", false, Navigation::refuse},
      {"drone://other/index.html", false, Navigation::refuse},
      {"blob:https://example.com/6a1f", true, Navigation::refuse},
      {"https://example.com/", false, Navigation::refuse},
      {"https://example.com/", true, Navigation::open_outside},
      {"http://127.0.0.1:8080/x", true, Navigation::open_outside},
      {"about:blank", true, Navigation::refuse},
      {"about:srcdoc", false, Navigation::refuse},
      {"data:text/html,<p>x</p>", true, Navigation::refuse},
      {"javascript:alert(1)", true, Navigation::refuse},
      {"file:///etc/passwd", true, Navigation::refuse},
      {"ftp://example.com/", true, Navigation::refuse},
      {"", false, Navigation::refuse},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judge_navigation(c.uri, "drone://localhost", c.gesture), c.want) << c.uri << " " << c.gesture;
}

}  // namespace
