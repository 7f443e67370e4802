#include "changed_spans.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i);
  return v;
}

}  // namespace

TEST(ChangedSpans, OnlyTheChangedBlocksCloseOnesJoined) {
  struct Case {
    const char* what;
    std::vector<std::size_t> changed;  // floats set to a new value
    std::vector<FloatSpan> spans;
  };
  const std::size_t n = 200;  // the last block is short
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one float", {17}, {{16, 16}}},
      {"the short last block", {199}, {{192, 8}}},
      {"far apart", {0, 150}, {{0, 16}, {144, 16}}},
      {"closer than the gap", {0, 40}, {{0, 48}}},
      {"first and last", {0, 199}, {{0, 16}, {192, 8}}},
  };
  for (const Case& c : cases) {
    const std::vector<float> sent = ramp(n);
    std::vector<float> now = sent;
    for (std::size_t i : c.changed) now[i] += 0.5f;
    EXPECT_EQ(changed_spans(now, sent, 64), c.spans) << c.what;
  }
}

TEST(ChangedSpans, ComparesBitsSoNaNAndSignedZeroCount) {
  std::vector<float> sent(32, 0.0f);
  sent[3] = std::nanf("");
  std::vector<float> now = sent;
  EXPECT_TRUE(changed_spans(now, sent, 64).empty());  // the same NaN is no change
  now[20] = -0.0f;
  EXPECT_EQ(changed_spans(now, sent, 64), (std::vector<FloatSpan>{{16, 16}}));
}
