/*
 * Tests copy_changed and joined_spans. copy_changed compares the current floats with a held copy
 * block by block, copies every block that changed, and records where each one lies in the buffer
 * as a span. joined_spans sorts spans by offset and merges those closer together than a gap.
 */
#include "changed_spans.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(ChangedSpans, CopiesEveryChangedBlockAndNamesItsPlaceInTheBuffer) {
  struct Case {
    const char* what;
    std::vector<std::size_t> changed;  // floats given a new value
    std::vector<FloatSpan> spans;
  };
  // Ten floats lying 100 floats into the buffer, in blocks of four: the last is short.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one float", {5}, {{104, 4}}},
      {"the short last block", {9}, {{108, 2}}},
      {"neighbouring blocks as one", {3, 4}, {{100, 8}}},
      {"blocks apart", {0, 9}, {{100, 4}, {108, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<float> held(10, 1.0f), now(10, 1.0f);
    for (std::size_t i : c.changed) now[i] = 2.0f;
    std::vector<FloatSpan> spans;
    // The held floats start 100 floats into the buffer, in blocks of four, so float 5 lands in the
    // block at 104.
    copy_changed(now.data(), held.data(), 100, now.size(), 4, spans);
    EXPECT_EQ(spans, c.spans) << c.what;
    EXPECT_EQ(held, now) << c.what;
  }
}

TEST(ChangedSpans, ComparesBitsSoAnUnchangedNaNIsNoChangeAndASignedZeroIsOne) {
  std::vector<float> held = {std::nanf(""), 0.0f}, now = held;
  std::vector<FloatSpan> spans;
  copy_changed(now.data(), held.data(), 0, 2, 1, spans);
  EXPECT_TRUE(spans.empty());
  now[1] = -0.0f;
  copy_changed(now.data(), held.data(), 0, 2, 1, spans);
  EXPECT_EQ(spans, (std::vector<FloatSpan>{{1, 1}}));
}

TEST(ChangedSpans, JoinedInBufferOrderWhenCloserThanTheGap) {
  const std::vector<FloatSpan> spans = {{500, 10}, {0, 16}, {40, 8}, {44, 2}};
  // With a gap of 32 the spans 0..16 and 40..48 merge into 0..48 while 500 stays apart; with a gap
  // of 8 the 24-float hole keeps them separate.
  EXPECT_EQ(joined_spans(spans, 32), (std::vector<FloatSpan>{{0, 48}, {500, 10}}));
  EXPECT_EQ(joined_spans(spans, 8), (std::vector<FloatSpan>{{0, 16}, {40, 8}, {500, 10}}));
  EXPECT_TRUE(joined_spans({}, 8).empty());
}
