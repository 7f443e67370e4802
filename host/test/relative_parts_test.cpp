/*
 * Tests plain_parts, which splits a relative path at any of the given separator characters and
 * returns its parts. It returns nothing when a part climbs above the start or no part is left.
 */
#include <gtest/gtest.h>

#include "relative_parts.h"

namespace {

using Parts = std::optional<std::vector<std::string>>;

// The parts are walked down from the folder one by one: none may climb out of it.
TEST(RelativeParts, PlainPartsOnlyAndNeverOneThatClimbsOut) {
  // Empty and "." parts are dropped. Only a part that is exactly ".." counts as climbing, so "..a"
  // and "..." stay. A backslash splits only when it is among the listed separators.
  struct Case { const char* relative; const char* separators; Parts want; };
  const Case cases[] = {
      {"2026-03-07/090503_a.json", "/", Parts{{"2026-03-07", "090503_a.json"}}},
      {"a//./b/", "/", Parts{{"a", "b"}}},
      {"./a", "/", Parts{{"a"}}},
      {"a\\b", "/", Parts{{"a\\b"}}},
      {"a\\b/c", "/\\", Parts{{"a", "b", "c"}}},
      {"..a/b..", "/", Parts{{"..a", "b.."}}},
      {"...", "/", Parts{{"..."}}},
      {"../x.json", "/", std::nullopt},
      {"a/../../x.json", "/", std::nullopt},
      {"a/..", "/", std::nullopt},
      {"a\\..\\..\\x.json", "/\\", std::nullopt},
      {"a/..\\x.json", "/\\", std::nullopt},
      {"", "/", std::nullopt},
      {".", "/", std::nullopt},
      {"/./", "/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_parts(c.relative, c.separators), c.want) << c.relative;
}

}  // namespace
