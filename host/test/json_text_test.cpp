#include <gtest/gtest.h>

#include "json_text.h"

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonText, ReadsExactlyOneValue) {
  struct Case { std::string text; bool reads; };
  const Case cases[] = {
      {" {\"a\":1}\n", true},
      {"[1]", true},
      {"null", true},
      {"\"x\"", true},
      {"{\"a\":1} x", false},
      {"{\"a\":1}{}", false},
      {"", false},
      {"{\"a\":", false},
      {"\xEF\xBB\xBF{}", false},
      {nested(127), true},
      {nested(128), false},
      {"[\"[[[[\"]", true},
      {"\"\\ud800\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_json(c.text).has_value(), c.reads) << c.text.substr(0, 40);
}

TEST(JsonText, LastOfRepeatedKeysCountsAndWritesSorted) {
  auto value = parse_json(R"({"b": 1, "a": {"z": 2.5, "y": [1, 2]}, "b": 3})");
  ASSERT_TRUE(value);
  EXPECT_EQ(compact_json(*value), R"({"a":{"y":[1,2],"z":2.5},"b":3})");
}

TEST(JsonText, Utf8Check) {
  EXPECT_TRUE(is_utf8("홍길동 abc"));
  EXPECT_FALSE(is_utf8("\xff"));
  EXPECT_FALSE(is_utf8("\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_FALSE(is_utf8("\xea\xb0"));      // cut short
}

}  // namespace
