#include "cascades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

TEST(CascadeRanges, FollowTheConfiguredBoundsWithOverlap) {
  struct Case {
    ShadowCascades config;
    std::vector<CascadeRange> expected;
  };
  const Case cases[] = {
      {ShadowCascades{2, 25.0f, 90.0f, 0.1f, 0.2f}, {{0.1f, 25.0f}, {20.0f, 90.0f}}},
      {ShadowCascades{1, 25.0f, 90.0f, 0.1f, 0.2f}, {{0.1f, 90.0f}}},
      {ShadowCascades{3, 10.0f, 90.0f, 0.5f, 0.0f}, {{0.5f, 10.0f}, {10.0f, 30.0f}, {30.0f, 90.0f}}},
      {ShadowCascades{0, 25.0f, 90.0f, 0.1f, 0.2f}, {{0.1f, 90.0f}}},
  };
  for (const Case& c : cases) {
    std::vector<CascadeRange> got = cascade_ranges(c.config);
    ASSERT_EQ(got.size(), c.expected.size()) << c.config.count;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].near, c.expected[i].near, 1e-3f) << c.config.count << " #" << i;
      EXPECT_NEAR(got[i].far, c.expected[i].far, 1e-3f) << c.config.count << " #" << i;
    }
  }
}

glm::mat4 camera_at(glm::vec3 eye, glm::vec3 target) {
  return glm::inverse(glm::lookAt(eye, target, glm::vec3(0, 1, 0)));
}

// Every corner of the cascade's slice of the view frustum must land inside the
// cascade's map, or shadows would vanish at the edges of the view; and so must
// whatever stands toward the sun from it (a tree, the airframe up high), or its
// shadow would be missing. The map is no larger than a sphere about the far
// face's centre, or the shadows of a wide view would blur.
TEST(FitCascade, CoversItsSliceOfTheView) {
  const glm::vec3 lights[] = {glm::normalize(glm::vec3(25, -45, -35)), glm::normalize(glm::vec3(-30, -40, -5)),
                              glm::vec3(0, -1, 0)};
  const glm::mat4 cameras[] = {camera_at({0, 1.6f, 0.3f}, {0, 1.5f, -20}), camera_at({5, 55, -18}, {5, 0, -52})};
  for (const glm::vec3& light : lights) {
    for (const glm::mat4& world : cameras) {
      for (float fov : {0.87266463f, 1.3089969f}) {  // the pilot's view, the FPV view
        CascadeCamera cam{world, fov, 16.0f / 9.0f};
        const float t = std::tan(cam.fov_y / 2);
        const float k2 = t * t * (1 + cam.aspect * cam.aspect);
        for (const CascadeRange& range : cascade_ranges(ShadowCascades{})) {
          CascadeView view = fit_cascade(cam, range, light, 1024);
          EXPECT_GT(view.texel_world, 0.0f);
          const float n = range.near, f = range.far;
          const float about_far_face = std::sqrt(std::max((f - n) * (f - n) + n * n * k2, f * f * k2));
          EXPECT_LE(view.texel_world * 1024, std::ceil(2 * about_far_face + 1e-3f)) << fov << " " << f;
          for (float d : {range.near, range.far})
            for (float sx : {-1.0f, 1.0f})
              for (float sy : {-1.0f, 1.0f}) {
                glm::vec3 corner = world * glm::vec4(sx * d * t * cam.aspect, sy * d * t, -d, 1.0f);
                for (glm::vec3 p : {corner, corner - 0.9f * kCasterReach * light}) {
                  glm::vec4 clip = view.view_projection * glm::vec4(p, 1.0f);
                  glm::vec3 ndc = glm::vec3(clip) / clip.w;
                  EXPECT_LE(std::abs(ndc.x), 1.0f);
                  EXPECT_LE(std::abs(ndc.y), 1.0f);
                  EXPECT_LE(std::abs(ndc.z), 1.0f);
                }
              }
        }
      }
    }
  }
}

// A small camera move shifts the map by whole texels or not at all, so the
// sampled shadow edges stay put instead of shimmering.
TEST(FitCascade, MovesInWholeTexels) {
  glm::vec3 light = glm::normalize(glm::vec3(25, -45, -35));
  CascadeRange range{0.1f, 25.0f};
  CascadeCamera a{camera_at({0, 1.6f, 0.3f}, {0, 1.5f, -20}), 0.87266463f, 1.5f};
  CascadeView va = fit_cascade(a, range, light, 1024);
  for (float dx : {0.003f, 0.02f, 0.37f}) {
    CascadeCamera b = a;
    b.world = camera_at({dx, 1.6f, 0.3f}, {dx, 1.5f, -20});
    CascadeView vb = fit_cascade(b, range, light, 1024);
    glm::vec4 p(3, 0, -10, 1);
    glm::vec2 sa = glm::vec2(va.view_projection * p) * 512.0f;
    glm::vec2 sb = glm::vec2(vb.view_projection * p) * 512.0f;
    glm::vec2 shift = sb - sa;
    EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f) << dx;
    EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f) << dx;
    EXPECT_FLOAT_EQ(vb.texel_world, va.texel_world);
  }
}

}  // namespace
