#pragma once
// The parts of a buffer's new contents that differ from what the GPU already
// holds. The instance data is rewritten in full every frame, but nearly all of
// it (the field, a laid trail) comes out the same: sending only what changed
// spares the browser copying the whole buffer in every frame.
#include <cstddef>
#include <vector>

struct FloatSpan {
  std::size_t first = 0;  // in floats
  std::size_t count = 0;

  bool operator==(const FloatSpan& o) const { return first == o.first && count == o.count; }
};

// Spans of `now` that differ bit for bit from `sent` (of the same size), whole
// blocks of kChangedBlock floats at a time; spans fewer than `join_gap` floats
// apart are sent as one, since each send has a cost of its own.
inline constexpr std::size_t kChangedBlock = 16;
std::vector<FloatSpan> changed_spans(const std::vector<float>& now, const std::vector<float>& sent,
                                     std::size_t join_gap);
