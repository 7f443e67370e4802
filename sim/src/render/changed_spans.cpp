/*
 * Copies only the float blocks that differ and records where they landed, then joins nearby spans
 * so fewer, larger ranges cover the changes.
 */
#include "changed_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Bit for bit, so that an unchanged NaN is no change and -0 after +0 is one;
// two floats at a time, the widest word WebAssembly compares in one step.
bool same_bits(const float* a, const float* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  for (; i < n; ++i) {
    std::uint32_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void copy_changed(const float* from, float* to, std::size_t at, std::size_t count, std::size_t block,
                  std::vector<FloatSpan>& spans) {
  // A block of 0 would never advance the loop.
  block = std::max<std::size_t>(block, 1);
  for (std::size_t first = 0; first < count; first += block) {
    const std::size_t n = std::min(block, count - first);
    if (same_bits(from + first, to + first, n)) continue;
    std::copy_n(from + first, n, to + first);
    FloatSpan* last = spans.empty() ? nullptr : &spans.back();
    // A changed block directly after the last span, even one from an earlier call, extends it
    // rather than starting a new one.
    if (last && last->first + last->count == at + first) {
      last->count += n;
    } else {
      spans.push_back({at + first, n});
    }
  }
}

std::vector<FloatSpan> joined_spans(std::vector<FloatSpan> spans, std::size_t join_gap) {
  std::sort(spans.begin(), spans.end(), [](const FloatSpan& a, const FloatSpan& b) { return a.first < b.first; });
  std::vector<FloatSpan> joined;
  for (const FloatSpan& span : spans) {
    FloatSpan* last = joined.empty() ? nullptr : &joined.back();
    const std::size_t end = last ? last->first + last->count : 0;
    // Sorting first lets one pass merge: with join_gap 3, {0,4} and {6,2} become {0,8}, covering
    // the unchanged floats between. With join_gap 0, only overlapping spans merge, not touching
    // ones.
    if (last && span.first < end + join_gap) {
      last->count = std::max(end, span.first + span.count) - last->first;
    } else {
      joined.push_back(span);
    }
  }
  return joined;
}
