#include "changed_spans.h"

#include <algorithm>
#include <cstring>

std::vector<FloatSpan> changed_spans(const std::vector<float>& now, const std::vector<float>& sent,
                                     std::size_t join_gap) {
  std::vector<FloatSpan> spans;
  const std::size_t size = std::min(now.size(), sent.size());
  for (std::size_t first = 0; first < size; first += kChangedBlock) {
    const std::size_t count = std::min(kChangedBlock, size - first);
    if (std::memcmp(now.data() + first, sent.data() + first, count * sizeof(float)) == 0) continue;
    FloatSpan* last = spans.empty() ? nullptr : &spans.back();
    if (last && first - (last->first + last->count) < join_gap) {
      last->count = first + count - last->first;
    } else {
      spans.push_back({first, count});
    }
  }
  return spans;
}
