#include "culling.h"

#include <algorithm>
#include <cmath>

Sphere mesh_bounds(const Mesh& mesh) {
  if (mesh.positions.empty()) return {};
  glm::vec3 lo = mesh.positions.front(), hi = lo;
  for (const glm::vec3& p : mesh.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Sphere s{(lo + hi) * 0.5f, 0.0f};
  for (const glm::vec3& p : mesh.positions) s.radius = std::max(s.radius, glm::length(p - s.center));
  return s;
}

Sphere world_sphere(const Sphere& local, const glm::mat4& world) {
  float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2]))});
  return {glm::vec3(world * glm::vec4(local.center, 1.0f)), local.radius * scale};
}

ViewVolume::ViewVolume(const glm::mat4& m) {
  // Planes of a clip volume -w <= x,y,z <= w, read from the matrix's rows.
  glm::vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  const glm::vec4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                               row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (int i = 0; i < 6; ++i) {
    planes_[i] = planes[i];
    lengths_[i] = glm::length(glm::vec3(planes[i]));
  }
}

bool ViewVolume::touches(const Sphere& s) const {
  for (int i = 0; i < 6; ++i) {
    if (lengths_[i] == 0.0f) continue;
    if ((glm::dot(glm::vec3(planes_[i]), s.center) + planes_[i].w) / lengths_[i] < -s.radius) return false;
  }
  return true;
}
