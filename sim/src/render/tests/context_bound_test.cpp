#include "context_bound.h"

#include <gtest/gtest.h>

namespace {

// Stands for the renderer: which context it was made in.
struct Made {
  int serial;
};

// Frames of one page, each with the context as the frame finds it: the value
// each frame gets (0 for none) and its serial, which tells when it was made anew.
TEST(ContextBound, MadeOncePerContextNoneWhileLostAndAnewWhenGivenBack) {
  struct Frame {
    GlContext context;
    int serial;  // 0: none
  };
  const Frame frames[] = {
      {{false, 0}, 1},  // made at the first frame
      {{false, 0}, 1},  // and kept
      {{true, 0}, 0},   // lost: nothing to draw with
      {{true, 0}, 0},
      {{false, 1}, 2},  // given back: made anew, the old one dropped
      {{false, 1}, 2},
      {{false, 2}, 3},  // lost and given back between two frames (a hidden page): anew all the same
      {{true, 0}, 0},   // lost for good: stays without
      {{true, 0}, 0},
  };
  ContextBound<Made> bound;
  int made = 0;
  for (const Frame& f : frames) {
    Made* got = bound.get(f.context, [&] { return Made{++made}; });
    EXPECT_EQ(got ? got->serial : 0, f.serial) << "restores " << f.context.restores << " lost " << f.context.lost;
  }
}

}  // namespace
