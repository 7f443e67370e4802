#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "components.h"

glm::mat4 Transform::matrix() const {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(translation, 1.0f);
  return m;
}

namespace {

// Some unit vector at right angles to n (n of unit length), continuous except at
// n.z = -0: the branch-free construction of Duff et al.
glm::vec3 any_orthonormal(glm::vec3 n) {
  float sign = std::copysign(1.0f, n.z);
  float a = -1.0f / (sign + n.z);
  float b = n.x * n.y * a;
  return {b, sign + n.y * n.y * a, -n.y};
}

glm::vec3 normalized_or(glm::vec3 v, glm::vec3 fallback) {
  float len2 = glm::dot(v, v);
  if (!(len2 > 1e-20f) || !std::isfinite(len2)) return fallback;
  return v / std::sqrt(len2);
}

}  // namespace

Transform& Transform::look_at(glm::vec3 target, glm::vec3 up) {
  // A camera whose target sits on its eye keeps looking along -z rather than
  // turning to a direction made of rounding noise.
  glm::vec3 back = normalized_or(translation - target, {0.0f, 0.0f, 1.0f});
  glm::vec3 up_dir = normalized_or(up, {0.0f, 1.0f, 0.0f});
  glm::vec3 right = glm::cross(up_dir, back);
  right = normalized_or(right, any_orthonormal(up_dir));
  glm::vec3 true_up = glm::cross(back, right);
  rotation = glm::normalize(glm::quat_cast(glm::mat3(right, true_up, back)));
  return *this;
}
