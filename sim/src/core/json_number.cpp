#include "json_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A positive finite double as decimal digits d1 d2 ... dk and the exponent n, so
// that the value is 0.d1d2...dk times 10^n.
struct Decimal {
  std::string digits;
  int n = 0;
};

// From printf's "d.ddde+X" form.
Decimal split(const char* text) {
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  d.n = std::atoi(p + 1) + 1;
  return d;
}

double read(const Decimal& d) {
  const std::string text = "0." + d.digits + "e" + std::to_string(d.n);
  return std::strtod(text.c_str(), nullptr);
}

// The next decimal upward with the same count of digits.
Decimal next_up(Decimal d) {
  int i = static_cast<int>(d.digits.size()) - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i < 0) {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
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
  Decimal d{wide.digits.substr(0, static_cast<std::size_t>(precision)), wide.n};
  const std::string tail = wide.digits.substr(static_cast<std::size_t>(precision));
  if (tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5') {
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
// musl, so both builds find the same digits. Seventeen digits always read back, and
// digits that read back still do with a zero added, so the shortest count can be
// searched for.
Decimal shortest(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.25e", value);
  const Decimal wide = split(text);
  Decimal found;
  int low = 1, high = 17;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (reads_back_with(value, mid, wide, found)) high = mid;
    else low = mid + 1;
  }
  reads_back_with(value, high, wide, found);
  while (found.digits.size() > 1 && found.digits.back() == '0') found.digits.pop_back();
  return found;
}

// JavaScript's Number::toString layout for digits s (k of them) and exponent n.
std::string layout(const Decimal& d) {
  const std::string& s = d.digits;
  const int k = static_cast<int>(s.size());
  const int n = d.n;
  if (k <= n && n <= 21) return s + std::string(static_cast<std::size_t>(n - k), '0');
  if (0 < n && n <= 21) return s.substr(0, static_cast<std::size_t>(n)) + "." + s.substr(static_cast<std::size_t>(n));
  if (-6 < n && n <= 0) return "0." + std::string(static_cast<std::size_t>(-n), '0') + s;
  const int e = n - 1;
  std::string text = s.substr(0, 1);
  if (k > 1) text += "." + s.substr(1);
  return text + (e < 0 ? "e-" : "e+") + std::to_string(std::abs(e));
}

}  // namespace

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";
  const std::string text = layout(shortest(std::fabs(value)));
  return value < 0 ? "-" + text : text;
}
