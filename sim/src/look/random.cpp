/*
 * Advances a xorshift32 state in place and maps it to [0, 1).
 */
#include "random.h"

float rand01(std::uint32_t& state) {
  std::uint32_t x = state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state = x;
  return static_cast<float>(x % 10000u) / 10000.0f;
}
