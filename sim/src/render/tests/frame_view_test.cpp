/*
 * Tests frame_view, which gathers the world's camera, sun, ambient light, fog and clear colour
 * into one FrameView. Colours are stored so that agx::tone_map gives back the colours the world
 * holds, and light intensities come out multiplied by the frame's exposure. Without a camera only
 * the background is set. A sun without shadows gets no cascades, and a camera with no DistanceFog
 * has fog off.
 */
#include "frame_view.h"

#include <gtest/gtest.h>

#include "agx.h"
#include "scene_builder.h"

namespace {

TEST(FrameView, WithoutACameraThereIsNothingToDrawButTheBackground) {
  SceneBuilder s;
  s.world.insert_resource(ClearColor{{0.05f, 0.08f, 0.16f, 1.0f}});
  FrameView fv = frame_view(s.world, 1024);
  EXPECT_FALSE(fv.has_camera);
  glm::vec3 shown = agx::tone_map(fv.clear_color);
  EXPECT_NEAR(shown.r, 0.05f, 0.01f);
  EXPECT_NEAR(shown.b, 0.16f, 0.01f);
}

TEST(FrameView, ReadsCameraSunAmbientAndFogFromTheWorld) {
  SceneBuilder s;
  s.world.insert_resource(Viewport{1280, 720, 1.0f});
  Entity cam = s.camera({0, 1.6f, 0.3f}, {0, 1.0f, -30});
  s.world.add(cam, AmbientLight{{1, 1, 1}, 950});
  s.world.add(cam, DistanceFog{{0.79f, 0.81f, 0.83f, 1.0f}, 12, 120});
  Entity sun = s.world.spawn();
  s.world.add(sun, DirectionalLight{{1, 1, 1}, 17000, true, 0.02f, 1.8f});
  s.world.add(sun, ShadowCascades{3, 10, 60, 0.1f, 0.2f});
  s.world.add(sun, GlobalTransform{glm::inverse(glm::lookAt(glm::vec3(-25, 45, 10), glm::vec3(0, 0, -25),
                                                            glm::vec3(0, 1, 0)))});
  FrameView fv = frame_view(s.world, 1024);
  ASSERT_TRUE(fv.has_camera);
  EXPECT_NEAR(fv.eye.z, 0.3f, 1e-5f);
  // For a standard perspective matrix, projection[1][1] divided by projection[0][0] is the aspect
  // ratio, so it must match the 1280 by 720 viewport.
  EXPECT_NEAR(fv.projection[1][1] / fv.projection[0][0], 1280.0f / 720.0f, 1e-3f);
  // What the camera looks at lands in the middle of the picture, what lies to its right right of it.
  const glm::vec4 target = fv.view_projection * glm::vec4(0, 1.0f, -30, 1);
  EXPECT_NEAR(target.x / target.w, 0.0f, 1e-4f);
  EXPECT_NEAR(target.y / target.w, 0.0f, 1e-4f);
  EXPECT_GT((fv.view_projection * glm::vec4(5, 1.0f, -30, 1)).x, 0.0f);
  glm::vec3 to_target = glm::normalize(glm::vec3(0, 0, -25) - glm::vec3(-25, 45, 10));
  // The sun shines along its transform's forward axis, here from (-25, 45, 10) toward (0, 0, -25).
  EXPECT_NEAR(glm::dot(fv.sun.direction, to_target), 1.0f, 1e-5f);
  // With a white colour, radiance is just the intensity times exposure: 17000 for the sun and 950
  // for ambient.
  EXPECT_NEAR(fv.sun.radiance.g, 17000 * fv.exposure, 1e-3f);
  EXPECT_NEAR(fv.ambient.r, 950 * fv.exposure, 1e-4f);
  ASSERT_EQ(fv.sun.cascades.size(), 3u);
  EXPECT_FLOAT_EQ(fv.sun.cascades.back().far, 60.0f);
  EXPECT_TRUE(fv.fog);
  EXPECT_NEAR(agx::tone_map(fv.fog_color).g, 0.81f, 0.01f);
  EXPECT_FLOAT_EQ(fv.fog_start, 12.0f);
  EXPECT_FLOAT_EQ(fv.fog_end, 120.0f);
}

// The shader divides by the fog's depth: a fog that ends where it starts still
// gets one, or the field would be drawn as NaN.
TEST(FrameView, AFogEndingWhereItStartsStillHasADepth) {
  SceneBuilder s;
  Entity cam = s.camera({0, 1.6f, 0}, {0, 0, -10});
  s.world.add(cam, DistanceFog{{1, 1, 1, 1}, 50, 50});
  FrameView fv = frame_view(s.world, 1024);
  ASSERT_TRUE(fv.fog);
  EXPECT_EQ(fv.fog_start, 50.0f);
  EXPECT_GT(fv.fog_end, fv.fog_start);
}

TEST(FrameView, ASunWithoutShadowsGetsNoCascades) {
  SceneBuilder s;
  s.camera({0, 1.6f, 0}, {0, 0, -10});
  Entity sun = s.world.spawn();
  s.world.add(sun, DirectionalLight{{1, 1, 1}, 1000, false, 0.02f, 1.8f});
  s.world.add(sun, GlobalTransform{});
  FrameView fv = frame_view(s.world, 1024);
  EXPECT_FALSE(fv.sun.shadows);
  EXPECT_TRUE(fv.sun.cascades.empty());
  // The camera has no DistanceFog here, so fog stays off.
  EXPECT_FALSE(fv.fog);
}

}  // namespace
