// Writes json_number of each double read from standard input, one a line, each
// given as the 16 hexadecimal digits of its bits; the V8 comparison drives it.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "json_number.h"

int main() {
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    const uint64_t bits = std::strtoull(line, nullptr, 16);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    std::puts(json_number(value).c_str());
  }
  return 0;
}
