/*
 * Tests read_call, which turns a page's bridge message into a command name and its arguments. The
 * size limit is checked first. The message must then be one JSON value carrying the exact key,
 * with arguments nested within the limit and no escaped surrogate left without its pair.
 */
#include <gtest/gtest.h>

#include "bridge_call.h"

namespace {

// n opening then n closing brackets: a value n levels deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
constexpr char kKey[] = "5f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6f";
// The args text is spliced in raw, so a case can hand over ill-formed or trailing text.
std::string call_text(const std::string& args) {
  return R"({"key":")" + std::string(kKey) + R"(","name":"session_save","args":)" + args + "}";
}

TEST(BridgeCall, ReadsNameAndArgumentsOrAnswersWhyNot) {
  struct Case { std::string message; std::string name_or_error; };
  // With the right key but no name, the message reads with an empty name. A key that is one
  // character off, longer, inside an array or missing is refused with one and the same text, as is
  // a message that is no object. The args object plus 126 arrays is 127 levels and reads; one more
  // array is refused.
  const Case cases[] = {
      {call_text(R"({"json":"{}"})"), "session_save"},
      {call_text("{\"json\":" + nested(126) + "}"), "session_save"},
      {call_text(R"({"json":"\ud83d\ude00"})"), "session_save"},
      {R"({"key":"5f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6f","args":{}})", ""},
      // Without the key of the bridge script, nothing is taken.
      {R"({"name":"app_info","args":{}})", "! command bridge is not available to this page"},
      {R"({"key":"5f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6e","name":"app_info"})", "! command bridge is not available to this page"},
      {R"({"key":"4f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6f","name":"app_info"})", "! command bridge is not available to this page"},
      {R"({"key":"5f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6f0","name":"app_info"})", "! command bridge is not available to this page"},
      {R"({"key":["5f0c9a1e7b2d4c3a8e6f1a2b3c4d5e6f"],"name":"app_info"})", "! command bridge is not available to this page"},
      {"[1]", "! command bridge is not available to this page"},
      {"", "! command message is not one JSON value"},
      {call_text("{\"json\":" + nested(127) + "}"), "! command arguments nested deeper than 127 levels"},
      {call_text(R"({"json":"a\ud800"})"), "! command arguments hold a lone surrogate, which is no Unicode text"},
      {call_text(R"({"json":"\udc00\ud800"})"), "! command arguments hold a lone surrogate, which is no Unicode text"},
      {call_text(R"({"json":"\\ud800"})"), "session_save"},
      // Only a surrogate escape without its pair is named: an escaped backslash before
      // "ud800" or a whole pair in a message broken elsewhere is not one.
      {call_text(R"({"json":"\ud83d\ude00\udc00"})"), "! command arguments hold a lone surrogate, which is no Unicode text"},
      {call_text(R"({"json":"\\ud800"} tail)"), "! command message is not one JSON value"},
      {call_text(R"({"json":"\ud83d\ude00"} tail)"), "! command message is not one JSON value"},
      {call_text(R"({"json":"x"} tail)"), "! command message is not one JSON value"},
  };
  for (const Case& c : cases) {
    Result<Call> call = read_call(c.message, kKey);
    // A failure is shown as "! " and its error, so one column holds both outcomes.
    EXPECT_EQ(call.ok() ? call.value().name : "! " + call.error(), c.name_or_error) << c.message.substr(0, 60);
  }
  // The arguments reach the command as the page sent them.
  Result<Call> call = read_call(call_text(R"({"json":"{\"a\":[1]}","n":2})"), kKey);
  ASSERT_TRUE(call.ok());
  // The `json` argument stays a string holding JSON text; it is not parsed into the arguments.
  EXPECT_EQ(compact_json(call.value().args), R"({"json":"{\"a\":[1]}","n":2})");
}

TEST(BridgeCall, SizeIsCheckedFirst) {
  std::string largest = call_text(R"({"json":""})");
  // The x's go between the quotes of the empty `json` string, which brings the message to exactly
  // kMaxCallBytes while it stays one valid value.
  largest.insert(largest.size() - 3, kMaxCallBytes - largest.size(), 'x');
  EXPECT_TRUE(read_call(largest, kKey).ok());
  Result<Call> over = read_call(largest + " ", kKey);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "command message too large: more than 4198400 bytes");
  // Too large is said before anything about the text is looked at.
  EXPECT_EQ(read_call(std::string(kMaxCallBytes + 1, '['), kKey).error(), over.error());
}

}  // namespace
