/*
 * Decodes UTF-8 one code point at a time and classifies code points as letters or digits by binary
 * search over a table of inclusive code point ranges.
 */
#include "unicode_text.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodePointRange {
  std::int32_t first, last;
};

constexpr CodePointRange kLetterOrDigit[] = {
#include "letter_or_digit_ranges.inc"
};

bool is_trail(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

}  // namespace

std::int32_t next_code_point(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(at++);
  if (lead < 0x80) return lead;
  int trails;
  std::int32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the first trail byte
  // Lead bytes C0, C1 and F5 to FF fall to the last branch, as do stray trail bytes 80 to BF: a
  // two-byte form from C0 or C1 would be overlong, and F5 up would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trails = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trails = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;         // no overlong forms
    else if (lead == 0xED) high = 0x9F;   // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trails = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;   // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 0; i < trails; ++i) {
    // A sequence cut off by the end of the text gives -1, with `at` left after the bytes that did
    // fit.
    if (at >= text.size()) return -1;
    std::uint8_t b = byte(at);
    bool fits = i == 0 ? b >= low && b <= high : is_trail(b);
    // `at` is not moved past a byte that does not fit, so that byte can start the next sequence.
    if (!fits) return -1;
    // For E2 82 AC, c starts at 2, becomes (2 << 6) | 2 = 130, then (130 << 6) | 0x2C = 8364,
    // which is U+20AC.
    c = (c << 6) | (b & 0x3F);
    ++at;
  }
  return c;
}

bool is_letter_or_digit(std::int32_t c) {
  const auto* end = std::end(kLetterOrDigit);
  // The table must be sorted by `first` with disjoint ranges. upper_bound finds the first range
  // starting above c, so only the range before it can hold c.
  const auto* it = std::upper_bound(std::begin(kLetterOrDigit), end, c,
                                    [](std::int32_t v, const CodePointRange& r) { return v < r.first; });
  // A c below every range's start leaves `it` at the beginning, which gives false.
  return it != std::begin(kLetterOrDigit) && c <= std::prev(it)->last;
}
