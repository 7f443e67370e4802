#include "json_text.h"

#include <cstring>

#include "unicode_text.h"

namespace {

constexpr size_t kNoValue = std::string_view::npos;

int hex_value(std::string_view t, size_t at) {
  if (at + 4 > t.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    char c = t[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

bool is_high_surrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// The parser itself has no depth limit; count brackets outside strings first so a
// hostile file cannot recurse the stack away.
bool nesting_within(std::string_view text, int max_depth) {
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
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool has_lone_surrogate_escape(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (text[i + 1] != 'u') {
      ++i;  // an escaped character, a backslash among them
      continue;
    }
    int unit = hex_value(text, i + 2);
    if (is_low_surrogate(unit)) return true;
    if (is_high_surrogate(unit)) {
      bool paired = text.substr(i + 6, 2) == "\\u" && is_low_surrogate(hex_value(text, i + 8));
      if (!paired) return true;
      i += 6;
    }
    i += 5;
  }
  return false;
}

namespace {

size_t skip_space(std::string_view t, size_t at) {
  while (at < t.size() && (t[at] == ' ' || t[at] == '\t' || t[at] == '\n' || t[at] == '\r')) ++at;
  return at;
}

size_t skip_digits(std::string_view t, size_t at) {
  while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
  return at;
}


size_t skip_string(std::string_view t, size_t at) {
  const auto* s = reinterpret_cast<const uint8_t*>(t.data());
  size_t n = t.size();
  size_t i = at + 1;
  while (i < n) {
    uint8_t c = s[i];
    if (c == '"') return i + 1;
    if (c < 0x20) return kNoValue;
    if (c == '\\') {
      if (i + 1 >= n) return kNoValue;
      char e = static_cast<char>(s[i + 1]);
      if (e != 'u') {
        if (!std::strchr("\"\\/bfnrt", e) || e == 0) return kNoValue;
        i += 2;
        continue;
      }
      int unit = hex_value(t, i + 2);
      if (unit < 0 || is_low_surrogate(unit)) return kNoValue;
      i += 6;
      if (is_high_surrogate(unit)) {
        if (i + 1 >= n || s[i] != '\\' || s[i + 1] != 'u') return kNoValue;
        if (!is_low_surrogate(hex_value(t, i + 2))) return kNoValue;
        i += 6;
      }
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (next_code_point(t, i) < 0) return kNoValue;
  }
  return kNoValue;
}

size_t skip_number(std::string_view t, size_t start) {
  size_t at = start;
  if (at < t.size() && t[at] == '-') ++at;
  if (at >= t.size()) return kNoValue;
  if (t[at] == '0') ++at;
  else if (t[at] >= '1' && t[at] <= '9') at = skip_digits(t, at);
  else return kNoValue;
  if (at < t.size() && t[at] == '.') {
    size_t end = skip_digits(t, at + 1);
    if (end == at + 1) return kNoValue;
    at = end;
  }
  bool exponent = at < t.size() && (t[at] == 'e' || t[at] == 'E');
  if (exponent) {
    ++at;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    size_t end = skip_digits(t, at);
    if (end == at) return kNoValue;
    at = end;
  }
  // Only an exponent or some 300 digits can leave the range of a double, which the
  // parser refuses; those rare numbers it checks itself.
  if ((exponent || at - start > 300) && Json::parse(t.substr(start, at - start), nullptr, false).is_discarded()) return kNoValue;
  return at;
}

// The end of the one JSON value at `at`, checked as strictly as the parser checks
// it (nesting is bounded beforehand), or kNoValue.
size_t skip_value(std::string_view t, size_t at) {
  if (at >= t.size()) return kNoValue;
  char c = t[at];
  if (c == '"') return skip_string(t, at);
  if (c == '-' || (c >= '0' && c <= '9')) return skip_number(t, at);
  if (c == 't' || c == 'f' || c == 'n') {
    std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
    return t.substr(at, word.size()) == word ? at + word.size() : kNoValue;
  }
  if (c != '[' && c != '{') return kNoValue;
  char close = c == '[' ? ']' : '}';
  at = skip_space(t, at + 1);
  if (at < t.size() && t[at] == close) return at + 1;
  for (;;) {
    if (close == '}') {
      if (at >= t.size() || t[at] != '"') return kNoValue;
      at = skip_space(t, skip_string(t, at));
      if (at >= t.size() || t[at] != ':') return kNoValue;
      at = skip_space(t, at + 1);
    }
    at = skip_value(t, at);
    if (at == kNoValue) return kNoValue;
    at = skip_space(t, at);
    if (at < t.size() && t[at] == ',') {
      at = skip_space(t, at + 1);
      continue;
    }
    if (at < t.size() && t[at] == close) return at + 1;
    return kNoValue;
  }
}

// The parser would skip a byte-order mark; the texts read here never carry one, and
// one means the text did not come from us. It also takes a NUL byte for the end of
// the text, so a value followed by NUL and anything at all would read; no JSON text
// holds a NUL byte anywhere.
bool readable(std::string_view text, int max_depth) {
  bool bom = text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
             static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF;
  return !bom && text.find('\0') == std::string_view::npos && nesting_within(text, max_depth);
}

}  // namespace

std::optional<Json> parse_json(std::string_view text, int max_depth) {
  if (!readable(text, max_depth)) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> parse_json_without(std::string_view text, const std::string& skipped) {
  if (!readable(text, kMaxJsonDepth)) return std::nullopt;
  size_t at = skip_space(text, 0);
  if (at >= text.size() || text[at] != '{') return parse_json(text);
  // The members are found and checked by the scanner; only those kept are handed
  // to the parser, so a long skipped member costs a scan, not a number conversion
  // per value.
  std::string kept = "{";
  at = skip_space(text, at + 1);
  bool first = true;
  if (at < text.size() && text[at] == '}') {
    at += 1;
  } else {
    for (;;) {
      size_t key_end = skip_value(text, at);
      if (key_end == kNoValue || text[at] != '"') return std::nullopt;
      size_t colon = skip_space(text, key_end);
      if (colon >= text.size() || text[colon] != ':') return std::nullopt;
      size_t value_at = skip_space(text, colon + 1);
      size_t value_end = skip_value(text, value_at);
      if (value_end == kNoValue) return std::nullopt;
      std::string_view key = text.substr(at, key_end - at);
      if (Json::parse(key.begin(), key.end(), nullptr, false) != skipped) {
        if (!first) kept += ',';
        kept.append(key).append(":").append(text.substr(value_at, value_end - value_at));
        first = false;
      }
      at = skip_space(text, value_end);
      if (at < text.size() && text[at] == ',') {
        at = skip_space(text, at + 1);
        continue;
      }
      if (at < text.size() && text[at] == '}') {
        at += 1;
        break;
      }
      return std::nullopt;
    }
  }
  if (skip_space(text, at) != text.size()) return std::nullopt;
  kept += '}';
  Json value = Json::parse(kept, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string compact_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (next_code_point(text, i) < 0) return false;
  }
  return true;
}
