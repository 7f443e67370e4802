// Writes the letter-or-digit ranges of record names as C++ initialisers, from the
// Unicode data of the build machine's ICU: `letter_or_digit_table OUT`.
#include <unicode/uchar.h>

#include <cstdio>

namespace {

bool is_letter_or_digit(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// Generated from Unicode %s by letter_or_digit_table; not edited by hand.\n", U_UNICODE_VERSION);
  UChar32 start = -1;
  for (UChar32 c = 0; c <= 0x110000; ++c) {
    bool in = c <= 0x10FFFF && is_letter_or_digit(c);
    if (in && start < 0) start = c;
    if (!in && start >= 0) {
      std::fprintf(out, "{0x%X, 0x%X},\n", static_cast<unsigned>(start), static_cast<unsigned>(c - 1));
      start = -1;
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
