// The generated classes and the decoder against the Unicode library they replace.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "unicode_text.h"

namespace {

TEST(UnicodeText, LetterOrDigitTableAgreesWithIcuEverywhere) {
  // Walks all 0x110000 code points, surrogates and unassigned ones included, so the table must
  // match ICU's alphabetic property or one of its three number categories at every value.
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    bool icu = u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_charType(c) == U_DECIMAL_DIGIT_NUMBER ||
               u_charType(c) == U_LETTER_NUMBER || u_charType(c) == U_OTHER_NUMBER;
    ASSERT_EQ(is_letter_or_digit(c), icu) << std::hex << c;
  }
}

TEST(UnicodeText, DecodesAndResynchronisesAsIcuDoes) {
  const std::string texts[] = {
      "a홍😀", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80x", "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xE4\xB8",
      "\xE4\xB8" "A", "\x80\xBF\xFE\xFF", "\xC2", "\xF0\x90\x80\x80\xC3\xA9", "\xEF\xBF\xBF\xF5\x80",
  };
  for (const std::string& text : texts) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t icu_at = 0;
    size_t at = 0;
    // U8_NEXT steps icu_at past one sequence, or past the bytes it rejects, and gives a negative
    // value for ill-formed input. next_code_point must return -1 there and leave at on the same
    // offset, so both decoders resynchronise alike.
    while (icu_at < length) {
      UChar32 want;
      U8_NEXT(s, icu_at, length, want);
      std::int32_t got = next_code_point(text, at);
      EXPECT_EQ(got, want < 0 ? -1 : want) << text;
      EXPECT_EQ(at, static_cast<size_t>(icu_at)) << text;
    }
    EXPECT_EQ(at, text.size());
  }
}

}  // namespace
