/*
 * Tests the JSON text functions. parse_json reads exactly one value up to 127 levels deep,
 * refusing trailing bytes, a byte order mark and lone surrogates. compact_json writes keys sorted,
 * and the last of repeated keys counts. parse_json_without must accept the same texts as
 * parse_json and give its value less one member. is_utf8 checks the encoding.
 */
#include <gtest/gtest.h>

#include "json_text.h"

namespace {

// n opening then n closing brackets: a value n levels deep.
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
      {std::string("{\"a\":1}\0x", 9), false},
      {std::string("[1]\0", 4), false},
      {"", false},
      {"{\"a\":", false},
      {"\xEF\xBB\xBF{}", false},
      {nested(127), true},
      {nested(128), false},
      {"[\"[[[[\"]", true},
      {"\"\\ud800\"", false},
  };
  // The text's whole length counts: a NUL after the value is trailing content, not an end.
  for (const Case& c : cases) EXPECT_EQ(parse_json(c.text).has_value(), c.reads) << c.text.substr(0, 40);
}

TEST(JsonText, LastOfRepeatedKeysCountsAndWritesSorted) {
  auto value = parse_json(R"({"b": 1, "a": {"z": 2.5, "y": [1, 2]}, "b": 3})");
  ASSERT_TRUE(value);
  // Keys come out sorted at every level, 2.5 keeps its fraction, and "b" holds the 3 given last.
  EXPECT_EQ(compact_json(*value), R"({"a":{"y":[1,2],"z":2.5},"b":3})");
}

// Leaving a member out must not change which texts read: the scanner that walks
// over it agrees with the parser on every text.
TEST(JsonText, SkippingAMemberReadsTheSameTexts) {
  // Numbers, escapes, literals and structure, both well-formed and ill-formed, since the scanner
  // must refuse exactly what the parser refuses.
  const std::string bodies[] = {
      "[1,2.5,-0,-12.75e-3,1E+2,0.0]", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[1e400]", "[+1]", "[0x1]",
      R"("a\u00e9\ud83d\ude00\n\"\\\/\b\f\r\t")", R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")",
      R"("\x")", R"("\u12G4")", "\"tab\there\"", "\"a\xff\"", "\"\xed\xa0\x80\"", "\"홍길동\"",
      "true", "tru", "nul", "null", "falsey", "{}", "[]", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "{1:2}",
      " { \"cols\" : [ \"t\" ] , \"rows\" : [ [ 0 , 1 ] ] } ", "[[[[[]]]]]", "\"unterminated", "",
      R"("\ud800x")", R"("\ud800\n")", R"("\ud800\u")", R"("\u12")", R"("\u00e)", "\"\\", R"("a\")",
      "-", "-01", "1.5e", "1.5e+", "1E-0", "-0.0e-0", "1" + std::string(308, '0'), "1" + std::string(309, '0'),
      "[true,false,null]", "[nul]", "{ }", "[ ]", "[1 2]", "[1", "{\"a\":1 \"b\":2}", "{\"a\":}", "{\"a\"", "{\"a\":1",
  };
  for (const std::string& body : bodies) {
    for (const std::string& text :
         {R"({"schema":"s","track":)" + body + "}", R"({"track":)" + body + R"(,"a":[1,{"b":null}]})",
          R"( { "tr\u0061ck" : )" + body + " , \"track\":1, \"a\":1, \"a\":2 } "}) {
      std::optional<Json> whole = parse_json(text);
      std::optional<Json> without = parse_json_without(text, "track");
      ASSERT_EQ(whole.has_value(), without.has_value()) << text;
      // Neither read the text, so there is no value to compare.
      if (!whole) continue;
      whole->erase("track");
      EXPECT_EQ(*whole, *without) << text;
    }
  }
  // Texts that are no object, or whose object is broken, must read or fail alike whether or not a
  // track member is there.
  for (const char* text : {"[1]", "\"x\"", "{", "{}", "{} x", "{\"a\":1} {", "\xEF\xBB\xBF{}", " { } ", "{\"a\":1 \"b\":2}",
                           "{\"a\" 1}", "{1:2}", "{\"a\":1,}", "{\"a\":}", "{\"track\":1", "{\"track\":1 ", "{\"a\\"})
    EXPECT_EQ(parse_json(text).has_value(), parse_json_without(text, "track").has_value()) << text;
}

TEST(JsonText, Utf8Check) {
  // Hangul syllables are three-byte sequences.
  EXPECT_TRUE(is_utf8("홍길동 abc"));
  EXPECT_FALSE(is_utf8("\xff"));
  EXPECT_FALSE(is_utf8("\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_FALSE(is_utf8("\xea\xb0"));      // cut short
}

}  // namespace
