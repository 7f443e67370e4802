// What every target does on a broken promise: say which, then stop as a crash, so
// libFuzzer keeps the input.
#pragma once
#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}
