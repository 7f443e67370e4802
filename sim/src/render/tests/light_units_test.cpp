#include "light_units.h"

#include <gtest/gtest.h>

#include "agx.h"
#include "sky.h"

namespace {

TEST(LightUnits, ExposureHalvesPerStop) {
  EXPECT_NEAR(exposure_from_ev100(0.0f), 1.0f / 1.2f, 1e-6f);
  EXPECT_NEAR(exposure_from_ev100(10.0f) * 1.2f * 1024.0f, 1.0f, 1e-6f);
  EXPECT_NEAR(exposure_from_ev100(10.0f) * 2.0f, exposure_from_ev100(9.0f), 1e-9f);
}

TEST(LightUnits, SrgbTransferRoundTrips) {
  const float cases[][2] = {{0.0f, 0.0f}, {0.04045f, 0.0031308f}, {0.5f, 0.2140411f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(srgb_to_linear(c[0]), c[1], 1e-5f);
    EXPECT_NEAR(linear_to_srgb(c[1]), c[0], 1e-4f);
  }
}

// Grey ground lit by a preset's sun at 45 degrees plus its ambient, through the
// tone curve: noon must read bright but unclipped, night dark but not black.
float grey_on_screen(const SkyPreset& sky) {
  const float albedo = 0.25f, pi = 3.14159265f, cos45 = 0.7071f;
  float e = exposure_from_ev100(kCameraEv100);
  return agx::tone_map(glm::vec3(albedo / pi * sky.sun_lux * e * cos45 + albedo * sky.ambient_brightness * e)).g;
}

TEST(LightUnits, TheFixedExposureSeparatesDayFromNight) {
  float day = grey_on_screen(sky_preset("day"));
  float night = grey_on_screen(sky_preset("night"));
  EXPECT_GT(day, 0.65f);
  EXPECT_LT(day, 0.85f);
  EXPECT_GT(night, 0.15f);
  EXPECT_GT(day - night, 0.25f);
}

}  // namespace
