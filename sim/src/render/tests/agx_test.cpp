/*
 * Checks the AgX tone mapper. Black and negative light give black, mid grey stays neutral, and
 * output rises with input while staying at or below one. Bright saturated light drifts toward
 * white, the outset matrix undoes the inset one, and inverse followed by tone_map gives back the
 * display colours passed in.
 */
#include "agx.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "light_units.h"

namespace {

TEST(Agx, BlackStaysBlackAndGreyStaysGrey) {
  EXPECT_EQ(agx::tone_map(glm::vec3(0.0f)), glm::vec3(0.0f));
  // Negative light (from a filter overshoot) must not come out as colour.
  EXPECT_EQ(agx::tone_map(glm::vec3(-1.0f)), glm::vec3(0.0f));
  glm::vec3 mid = agx::tone_map(glm::vec3(0.18f));
  EXPECT_NEAR(mid.r, 0.497f, 0.01f);
  // With equal channels in, the channels must come out equal, so grey gains no tint.
  EXPECT_NEAR(mid.g, mid.r, 1e-3f);
  EXPECT_NEAR(mid.b, mid.r, 1e-3f);
}

TEST(Agx, BrighterSceneIsBrighterOnScreenAndSaturatesBelowOne) {
  float previous = -1.0f;
  // Steps by a factor of 1.5 from 0.001 to just under 16, and each output must exceed the one
  // before.
  for (float v = 1e-3f; v < 16.0f; v *= 1.5f) {
    float out = agx::tone_map(glm::vec3(v)).g;
    EXPECT_GT(out, previous) << v;
    EXPECT_LE(out, 1.0f);
    previous = out;
  }
  EXPECT_GT(agx::tone_map(glm::vec3(16.0f)).g, 0.95f);
}

TEST(Agx, BrightSaturatedLightDesaturatesTowardWhite) {
  glm::vec3 dim = agx::tone_map(glm::vec3(0.2f, 0.0f, 0.0f));
  glm::vec3 bright = agx::tone_map(glm::vec3(20.0f, 0.0f, 0.0f));
  // The green-to-red ratio must grow with brightness: red at 20 picks up more green than red at
  // 0.2 does.
  EXPECT_GT(bright.g / bright.r, dim.g / dim.r);
  EXPECT_GT(bright.r, 0.9f);
}

TEST(Agx, OutsetUndoesInset) {
  glm::mat3 in(agx::kInset[0], agx::kInset[1], agx::kInset[2], agx::kInset[3], agx::kInset[4],
               agx::kInset[5], agx::kInset[6], agx::kInset[7], agx::kInset[8]);
  glm::mat3 out(agx::kOutset[0], agx::kOutset[1], agx::kOutset[2], agx::kOutset[3], agx::kOutset[4],
                agx::kOutset[5], agx::kOutset[6], agx::kOutset[7], agx::kOutset[8]);
  // glm fills the nine floats column by column, so out times in must come out as the identity to
  // within 1e-4.
  glm::mat3 id = out * in;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(id[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
}

// The sky presets' background and fog colours must come back unchanged through
// the tone mapper, or the horizon would not meet the background.
TEST(Agx, InverseRoundTripsThePresetColours) {
  const glm::vec3 colours[] = {{0.62f, 0.77f, 0.93f}, {0.93f, 0.64f, 0.46f}, {0.66f, 0.69f, 0.72f},
                               {0.79f, 0.81f, 0.83f}, {0.05f, 0.08f, 0.16f}, {0.0f, 0.0f, 0.0f},
                               {1.0f, 1.0f, 1.0f},    {0.5f, 0.5f, 0.5f}};
  for (const glm::vec3& c : colours) {
    glm::vec3 back = agx::tone_map(agx::inverse(c));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c[i], 0.01f) << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
