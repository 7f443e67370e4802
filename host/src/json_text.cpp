#include "json_text.h"

#include <unicode/utf8.h>

namespace {

// The parser itself has no depth limit; count brackets outside strings first so a
// hostile file cannot recurse the stack away.
bool depth_within_limit(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The parser would skip a byte-order mark; the texts read here never carry one, and
// one means the text did not come from us.
bool readable(std::string_view text) {
  bool bom = text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
             static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF;
  return !bom && depth_within_limit(text);
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
  if (!readable(text)) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> parse_json_without(std::string_view text, const std::string& skipped) {
  if (!readable(text)) return std::nullopt;
  Json::parser_callback_t skip = [&skipped](int depth, Json::parse_event_t event, Json& parsed) {
    return !(depth == 1 && event == Json::parse_event_t::key && parsed == skipped);
  };
  Json value = Json::parse(text.begin(), text.end(), skip, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string compact_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_utf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  if (static_cast<size_t>(length) != text.size()) return false;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}
