/*
 * Tests the data written for each instanced draw. normal_matrix must keep normals perpendicular
 * under non-uniform scale and stay finite for a flattened matrix. camera_instances and
 * shadow_instances write one fixed-size float record per planned instance, in plan order.
 * material_params turns a Material into shader parameters.
 */
#include "instance_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "material_params.h"

namespace {

TEST(InstanceData, NormalsStayPerpendicularUnderNonUniformScale) {
  // A stripe scaled long and thin, turned 30 degrees: a slanted surface's normal
  // must still be perpendicular to the surface after the transform.
  glm::mat4 world = glm::scale(glm::rotate(glm::mat4(1.0f), 0.52f, glm::vec3(0, 1, 0)), glm::vec3(12, 1, 0.1f));
  // The direction (1,-1,0) lies in the surface whose normal is (1,1,0), so after the transform the
  // two must still be perpendicular.
  glm::vec3 tangent = glm::vec3(world * glm::vec4(1, -1, 0, 0));
  glm::vec3 normal = normal_matrix(world) * glm::normalize(glm::vec3(1, 1, 0));
  EXPECT_NEAR(glm::dot(glm::normalize(tangent), glm::normalize(normal)), 0.0f, 1e-5f);
}

TEST(InstanceData, AFlattenedMatrixGivesNoInfinities) {
  glm::mat3 n = normal_matrix(glm::scale(glm::mat4(1.0f), glm::vec3(1, 0, 1)));
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isfinite(n[c][r]));
}

TEST(InstanceData, LaidOutInPlanOrder) {
  std::vector<DrawItem> items(3);
  for (int i = 0; i < 3; ++i) items[i].world = glm::translate(glm::mat4(1.0f), glm::vec3(i, 0, 0));
  DrawPlan plan;
  plan.order = {2, 0};
  plan.batches = {{Handle<Mesh>{0}, Handle<Material>{4}, 0, 2, false}};
  items[2].material = Handle<Material>{4};
  items[0].material = Handle<Material>{kPageMaterials + 1};
  std::vector<float> out;
  camera_instances(items, plan, out);
  ASSERT_EQ(out.size(), 2u * kCameraInstanceFloats);
  // Float 12 is the translation x of the column-major world matrix; the first instance is
  // items[2], at x 2.
  EXPECT_EQ(out[12], 2.0f);  // translation x of the first instance
  EXPECT_EQ(out[kCameraInstanceFloats + 12], 0.0f);
  // The last float of a record is the material's index within its page: 4 stays 4, and
  // kPageMaterials + 1 becomes 1.
  EXPECT_EQ(out[kCameraInstanceFloats - 1], 4.0f);  // each instance names its material's place in its page
  EXPECT_EQ(out[2 * kCameraInstanceFloats - 1], 1.0f);
  ShadowPlan shadow;
  shadow.casters = {{1, 0}, {1, 1}};
  shadow_instances(items, shadow, out);
  ASSERT_EQ(out.size(), 2u * kShadowInstanceFloats);
  // Both casters use item 1, at x 1; float 16, just past the matrix, holds the caster's second
  // field, 0 and then 1.
  EXPECT_EQ(out[12], 1.0f);
  EXPECT_EQ(out[16], 0.0f);
  EXPECT_EQ(out[kShadowInstanceFloats + 16], 1.0f);
}

TEST(MaterialParams, ColoursGoToLinearLightAndSettingsCarryOver) {
  Material m;
  m.base_color = {1.0f, 0.5f, 0.0f, 0.55f};
  m.emissive = {2.2f, 1.6f, 0.2f, 1.0f};
  m.alpha_mode = AlphaMode::Blend;
  m.unlit = true;
  m.cull_back = false;
  m.depth_bias = 2.0f;
  MaterialParams p = material_params(m);
  // The green of 0.5 comes out darker once taken to linear light, while alpha passes through
  // unchanged.
  EXPECT_NEAR(p.base_color.g, 0.2140411f, 1e-5f);
  EXPECT_FLOAT_EQ(p.base_color.a, 0.55f);
  EXPECT_FLOAT_EQ(p.emissive.r, 2.2f);  // emission is given in linear light already
  EXPECT_TRUE(p.blend && p.unlit && !p.cull_back);
  EXPECT_FLOAT_EQ(p.depth_bias, 2.0f);
}

}  // namespace
