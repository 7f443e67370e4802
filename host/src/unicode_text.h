// UTF-8 decoding and the letter-or-digit class of record names. The class comes from
// a table generated from the Unicode library's data when the program is built, so the
// program itself carries no Unicode library (a Windows build cannot ship one).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The code point that starts at `at`, with `at` moved past it. An ill-formed sequence
// gives -1 and moves `at` past its longest well-formed beginning, at least one byte.
std::int32_t next_code_point(std::string_view text, size_t& at);

// A letter or digit of any script: the Alphabetic property, or the general category
// Nd, Nl or No.
bool is_letter_or_digit(std::int32_t c);
