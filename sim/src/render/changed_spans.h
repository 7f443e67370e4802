#pragma once
// The parts of the instance buffer that differ from what the GPU already holds.
// The instance data is worked out anew every frame, but nearly all of it (the
// field, a laid trail) comes out the same: sending only what changed spares the
// browser copying the whole buffer in every frame.
#include <cstddef>
#include <vector>

struct FloatSpan {
  std::size_t first = 0;  // in floats from the buffer's start
  std::size_t count = 0;

  bool operator==(const FloatSpan& o) const { return first == o.first && count == o.count; }
};

// Copies `count` floats from `from` over `to`, which lies `at` floats into the
// buffer, in blocks of `block` floats (an instance), and adds to `spans` where
// they differed bit for bit, neighbouring blocks as one span.
void copy_changed(const float* from, float* to, std::size_t at, std::size_t count, std::size_t block,
                  std::vector<FloatSpan>& spans);

// The spans in buffer order, those fewer than `join_gap` floats apart sent as
// one, since each send has a cost of its own.
std::vector<FloatSpan> joined_spans(std::vector<FloatSpan> spans, std::size_t join_gap);
