#include "sent_state.h"

#include <gtest/gtest.h>

TEST(SentUniforms, SendsAValueOnlyWhenItDiffersFromWhatTheLocationHolds) {
  SentUniforms sent;
  const float eye[3] = {1, 2, 3};
  const float moved[3] = {1, 2, 4};
  EXPECT_TRUE(sent.change(4, eye, sizeof eye));
  EXPECT_FALSE(sent.change(4, eye, sizeof eye));
  EXPECT_TRUE(sent.change(2, eye, sizeof eye));  // each location holds its own
  EXPECT_TRUE(sent.change(4, moved, sizeof moved));
  EXPECT_FALSE(sent.change(4, moved, sizeof moved));
  EXPECT_TRUE(sent.change(4, moved, sizeof(float)));  // fewer values count as a change
  EXPECT_FALSE(sent.change(-1, eye, sizeof eye));     // a location the program lacks takes nothing
}
