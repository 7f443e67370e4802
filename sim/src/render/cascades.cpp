#include "cascades.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

std::vector<CascadeRange> cascade_ranges(const ShadowCascades& config) {
  int n = config.count < 1 ? 1 : config.count;
  std::vector<float> fars;
  if (n == 1) {
    fars.push_back(config.max_distance);
  } else {
    float base = std::pow(config.max_distance / config.first_far, 1.0f / static_cast<float>(n - 1));
    for (int i = 0; i < n; ++i) fars.push_back(config.first_far * std::pow(base, static_cast<float>(i)));
    fars.back() = config.max_distance;
  }
  std::vector<CascadeRange> ranges;
  for (int i = 0; i < n; ++i) {
    float near = i == 0 ? config.min_distance : (1.0f - config.overlap) * fars[i - 1];
    ranges.push_back({near, fars[i]});
  }
  return ranges;
}

CascadeView fit_cascade(const CascadeCamera& camera, const CascadeRange& range,
                        glm::vec3 light_dir, int map_size) {
  // The slice is a frustum section symmetric about the view axis; its bounding
  // sphere centre lies on the axis, where the distances to the near and far
  // corners are equal (or at the far face's centre when that is closer).
  float t = std::tan(camera.fov_y * 0.5f);
  float k2 = t * t * (1.0f + camera.aspect * camera.aspect);  // corner offset^2 / depth^2
  float n = range.near, f = range.far;
  float center_depth = 0.5f * (n + f) * (1.0f + k2);
  if (center_depth > f) center_depth = f;
  float dn = center_depth - n, df = f - center_depth;
  float radius = std::sqrt(std::max(dn * dn + n * n * k2, df * df + f * f * k2));
  float diameter = std::ceil(2.0f * radius);
  float texel = diameter / static_cast<float>(map_size);

  glm::vec3 eye = glm::vec3(camera.world[3]);
  glm::vec3 forward = -glm::normalize(glm::vec3(camera.world[2]));
  glm::vec3 center = eye + forward * center_depth;

  glm::vec3 dir = glm::normalize(light_dir);  // direction the light travels
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 light_view = glm::lookAt(glm::vec3(0.0f), dir, up);
  glm::vec3 c = glm::vec3(light_view * glm::vec4(center, 1.0f));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  float half = 0.5f * diameter;
  // Light view looks down -z: the slice spans c.z +- half, casters reach further
  // toward the light (larger z).
  glm::mat4 proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half,
                              -(c.z + half + kCasterReach), -(c.z - half));
  return {proj * light_view, texel, range.near, range.far};
}
