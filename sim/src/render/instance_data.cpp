#include "instance_data.h"

#include <cmath>

glm::mat3 normal_matrix(const glm::mat4& world) {
  glm::mat3 linear(world);
  float det = glm::determinant(linear);
  if (!(std::abs(det) > 1e-12f)) return linear;
  return glm::transpose(glm::inverse(linear));
}

namespace {

void put(std::vector<float>& out, const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out.push_back(m[c][r]);
}

}  // namespace

void camera_instances(const std::vector<DrawItem>& items, const DrawPlan& plan, std::vector<float>& out) {
  out.clear();
  out.reserve(plan.order.size() * kCameraInstanceFloats);
  for (std::uint32_t i : plan.order) {
    const DrawItem& item = items[i];
    put(out, item.world);
    glm::mat3 n = normal_matrix(item.world);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) out.push_back(n[c][r]);
    out.push_back(static_cast<float>(material_place(item.material)));
  }
}

void shadow_instances(const std::vector<DrawItem>& items, const ShadowPlan& plan, std::vector<float>& out) {
  out.clear();
  out.reserve(plan.casters.size() * kShadowInstanceFloats);
  for (const ShadowCaster& c : plan.casters) {
    put(out, items[c.item].world);
    out.push_back(static_cast<float>(c.cascade));
  }
}
