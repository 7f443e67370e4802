#include "json_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// A positive finite double as decimal digits d1 d2 ... dk and the exponent n, so
// that the value is 0.d1d2...dk times 10^n. Held in place: a state record writes
// seventeen numbers, twenty times a second.
struct Decimal {
  char digits[32];  // at most the 26 of the widest form
  int k = 0;
  int n = 0;
};

// From printf's "d.ddde+X" form.
Decimal split(const char* text) {
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits[d.k++] = *p;
  d.n = std::atoi(p + 1) + 1;
  return d;
}

// Powers of ten that a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double read(const Decimal& d) {
  // Digits that make an integer below 2^53 times or over an exact power of ten
  // read back with one correctly rounded operation, without strtod's long
  // arithmetic: the case of nearly every number a state record writes.
  if (d.k <= 16) {
    uint64_t digits = 0;
    for (int i = 0; i < d.k; ++i) digits = digits * 10 + static_cast<uint64_t>(d.digits[i] - '0');
    const int scale = d.n - d.k;
    if (digits <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
      const double exact = static_cast<double>(digits);
      return scale >= 0 ? exact * kExactTens[scale] : exact / kExactTens[-scale];
    }
  }
  char text[48] = {'0', '.'};
  char* end = std::copy_n(d.digits, d.k, text + 2);
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text - 1, d.n).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

// The next decimal upward with the same count of digits.
Decimal next_up(Decimal d) {
  int i = d.k - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i < 0) {
    d.digits[0] = '1';
    ++d.n;
  } else {
    ++d.digits[i];
  }
  return d;
}

// The decimal of `precision` significant digits nearest to the value, rounded from
// 26 correctly rounded digits. Only when those end in a 5 followed by zeros can the
// value's own digits beyond them tip the rounding, and printf is asked again.
Decimal nearest(double value, int precision, const Decimal& wide) {
  Decimal d = wide;
  d.k = precision;
  const char* tail = wide.digits + precision;
  const char* tail_end = wide.digits + wide.k;
  if (tail[0] == '5' && std::all_of(tail + 1, tail_end, [](char c) { return c == '0'; })) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    return split(text);
  }
  return tail[0] >= '5' ? next_up(d) : d;
}

// A decimal of `precision` significant digits that reads back as the value: the
// nearest one, or, since the values that read back as a power of two reach twice
// as far up as down, the next one up when the nearest lies below and misses.
bool reads_back_with(double value, int precision, const Decimal& wide, Decimal& out) {
  Decimal d = nearest(value, precision, wide);
  const double near = read(d);
  if (near > value) return false;
  if (near < value) d = next_up(d);
  if (read(d) != value) return false;
  out = d;
  return true;
}

// printf rounds correctly and strtod reads correctly, in glibc as in the module's
// musl, so both builds find the same digits. Seventeen digits always read back,
// and digits that read back still do with a zero added, so the shortest count can
// be searched for. For a normal double, decimals of fifteen digits lie further
// apart than the doubles that read back as it, so at most one of them does, and
// a shorter one that does is that one without its trailing zeros: the search
// starts there.
Decimal shortest(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.25e", value);
  const Decimal wide = split(text);
  Decimal found;
  int low = value >= std::numeric_limits<double>::min() ? 15 : 1, high = 17;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (reads_back_with(value, mid, wide, found)) high = mid;
    else low = mid + 1;
  }
  if (high == 17) found = nearest(value, 17, wide);
  else reads_back_with(value, high, wide, found);
  while (found.k > 1 && found.digits[found.k - 1] == '0') --found.k;
  return found;
}

// JavaScript's Number::toString layout for digits s (k of them) and exponent n.
void layout(const Decimal& d, std::string& out) {
  const char* s = d.digits;
  const int k = d.k;
  const int n = d.n;
  if (k <= n && n <= 21) {
    out.append(s, static_cast<std::size_t>(k)).append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(s, static_cast<std::size_t>(n)).append(1, '.').append(s + n, static_cast<std::size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    out.append("0.").append(static_cast<std::size_t>(-n), '0').append(s, static_cast<std::size_t>(k));
  } else {
    const int e = n - 1;
    out.append(1, s[0]);
    if (k > 1) out.append(1, '.').append(s + 1, static_cast<std::size_t>(k - 1));
    out.append(e < 0 ? "e-" : "e+");
    char exponent[8];
    out.append(exponent, std::to_chars(exponent, exponent + sizeof exponent, std::abs(e)).ptr);
  }
}

}  // namespace

void append_json_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
  } else if (value == 0) {
    out.append(1, '0');
  } else {
    if (value < 0) out.append(1, '-');
    layout(shortest(std::fabs(value)), out);
  }
}

std::string json_number(double value) {
  std::string text;
  append_json_number(text, value);
  return text;
}
