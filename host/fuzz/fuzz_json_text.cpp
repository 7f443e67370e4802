// Any bytes through the JSON reading rule and the UTF-8 decoder: the decoder agrees
// with ICU, what reads is written back and read again unchanged, and the reader that
// leaves a member out agrees with the one that builds it.
#include <unicode/utf8.h>

#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "json_text.h"
#include "unicode_text.h"

namespace {

void check_decoder(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t icu_at = 0;
  size_t at = 0;
  bool all_well_formed = true;
  while (icu_at < length) {
    UChar32 want;
    U8_NEXT(s, icu_at, length, want);
    std::int32_t got = next_code_point(text, at);
    fuzz_check(got == (want < 0 ? -1 : want), "next_code_point decodes as ICU does");
    fuzz_check(at == static_cast<size_t>(icu_at), "next_code_point resumes where ICU does");
    all_well_formed = all_well_formed && got >= 0;
  }
  fuzz_check(is_utf8(text) == all_well_formed, "is_utf8 is every code point well formed");
}

void check_json(std::string_view text) {
  std::optional<Json> value = parse_json(text);
  std::optional<Json> without = parse_json_without(text, "track");
  fuzz_check(value.has_value() == without.has_value(), "both readers accept the same texts");
  if (!value) return;
  fuzz_check(is_utf8(text), "only UTF-8 reads");
  fuzz_check(!has_lone_surrogate_escape(text), "no text with a lone surrogate reads");
  if (value->is_object()) value->erase("track");
  fuzz_check(*value == *without, "leaving a member out changes nothing else");
  std::string written = compact_json(*value);
  std::optional<Json> again = parse_json(written);
  fuzz_check(again.has_value(), "what is written reads again");
  fuzz_check(compact_json(*again) == written, "what is written again is the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check_decoder(text);
  check_json(text);
  return 0;
}
