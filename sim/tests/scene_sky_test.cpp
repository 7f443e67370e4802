/*
 * Tests how a sky name picks a preset and how the per-frame sky step writes that preset into the
 * scene. `sky_preset` matches names exactly and falls back to day. `SkyScene` reads back the three
 * places a preset lands: the clear colour, the main camera's distance fog and the sun's transform.
 * The sky resource is applied on the first frame. After that it is applied only after a write
 * through `res_mut`, so changes made through `res_quiet` stay unseen until the next announced
 * write.
 */
#include <string>

#include <gtest/gtest.h>

#include "markers.h"
#include "scene_builders.h"

namespace {

TEST(SkyPresets, ExactNamesElseDay) {
  struct Case {
    std::string name;
    std::string preset;
  };
  // Matching is exact and case-sensitive, so "Dusk", "night " with its trailing space, "1" and the
  // empty string all fall back to day.
  const Case cases[] = {{"day", "day"},       {"dusk", "dusk"}, {"Dusk", "day"}, {"cloudy", "cloudy"},
                        {"fog", "fog"},       {"night", "night"}, {"1", "day"},  {"", "day"},
                        {"night ", "day"}};
  for (const Case& c : cases) EXPECT_EQ(sky_preset(c.name).name, c.preset) << c.name;
  const SkyPreset& night = sky_preset("night");
  EXPECT_EQ(night.fog, glm::vec4(0.05f, 0.08f, 0.16f, 1));
  EXPECT_EQ(night.sun_at, glm::vec3(30, 40, -20));
  EXPECT_EQ(sky_preset("fog").fog_start, 12);
  EXPECT_EQ(sky_preset("fog").fog_end, 120);
}

// Each accessor dereferences without checking, so it needs the scene's first `MainCam` to carry
// `DistanceFog` and its first `Sun` to carry a `Transform`.
struct SkyScene : SceneWorld {
  glm::vec4 clear() { return world.res<ClearColor>().color; }
  DistanceFog& fog() { return *world.get<DistanceFog>(world.first<MainCam>()); }
  Transform& sun() { return *world.get<Transform>(world.first<Sun>()); }
};

TEST(ApplySky, FirstFrameThenOnlyWhenWritten) {
  SkyScene scene;
  scene.world.res_quiet<Sky>().name = "night";  // as the URL would start it, unwritten
  scene.frame_of(0.016f);
  EXPECT_EQ(scene.clear(), glm::vec4(0.05f, 0.08f, 0.16f, 1));
  EXPECT_EQ(scene.fog().color, scene.clear());
  EXPECT_EQ(scene.fog().end, 300);
  EXPECT_EQ(scene.sun().translation, glm::vec3(30, 40, -20));
  // Forward is -Z, so the rotation must aim from (30,40,-20) toward (0,0,-25). That is
  // (-30,-40,-5) divided by its length, about 50.25.
  const glm::vec3 toward = scene.sun().rotation * glm::vec3(0, 0, -1);
  const glm::vec3 want = glm::normalize(glm::vec3(0, 0, -25) - glm::vec3(30, 40, -20));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(toward[i], want[i], 1e-5);
  const DirectionalLight& light = *scene.world.get<DirectionalLight>(scene.world.first<Sun>());
  EXPECT_EQ(light.illuminance, 1400);

  // A change nobody announced is not picked up; a written one is, in the same frame.
  scene.world.res_quiet<Sky>().name = "fog";
  scene.frame_of(0.016f);
  EXPECT_EQ(scene.fog().end, 300);
  // "Dusk" is not an exact name, so this write applies the day preset, and the values checked next
  // are day's.
  scene.world.res_mut<Sky>().name = "Dusk";
  scene.frame_of(0.016f);
  EXPECT_EQ(scene.clear(), glm::vec4(0.62f, 0.77f, 0.93f, 1));
  EXPECT_EQ(scene.fog().start, 140);

  // Re-applying the same preset restores what something else changed.
  scene.fog().start = 1;
  // Taking the resource mutably, with no change to its value, counts as a write and reapplies the
  // whole preset.
  scene.world.res_mut<Sky>();
  scene.frame_of(0.016f);
  EXPECT_EQ(scene.fog().start, 140);
}

}  // namespace
