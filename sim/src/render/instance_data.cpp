#include "instance_data.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

glm::mat3 normal_matrix(const glm::mat4& world) {
  glm::mat3 linear(world);
  float det = glm::determinant(linear);
  if (!(std::abs(det) > 1e-12f)) return linear;
  return glm::transpose(glm::inverse(linear));
}

namespace {

// Written in place into a buffer sized once: hundreds of instances a frame,
// one float at a time through push_back, cost more than the rest of the plan.
float* put(float* out, const float* values, int count) {
  std::memcpy(out, values, sizeof(float) * static_cast<std::size_t>(count));
  return out + count;
}

}  // namespace

void camera_instances(const std::vector<DrawItem>& items, const DrawPlan& plan, std::vector<float>& out) {
  out.resize(plan.order.size() * kCameraInstanceFloats);
  float* at = out.data();
  for (std::uint32_t i : plan.order) {
    const DrawItem& item = items[i];
    at = put(at, glm::value_ptr(item.world), 16);
    at = put(at, glm::value_ptr(normal_matrix(item.world)), 9);
    *at++ = static_cast<float>(material_place(item.material));
  }
}

void shadow_instances(const std::vector<DrawItem>& items, const ShadowPlan& plan, std::vector<float>& out) {
  out.resize(plan.casters.size() * kShadowInstanceFloats);
  float* at = out.data();
  for (const ShadowCaster& c : plan.casters) {
    at = put(at, glm::value_ptr(items[c.item].world), 16);
    *at++ = static_cast<float>(c.cascade);
  }
}
