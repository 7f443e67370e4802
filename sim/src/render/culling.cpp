#include "culling.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

ScreenRect ScreenRect::joined(const ScreenRect& o) const {
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

ScreenRect screen_rect(const glm::mat4& m, const Sphere& s) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Far more than the difference rounding makes between these projections and
  // the GPU's, and less than a pixel of a large view.
  constexpr float kMargin = 1e-3f;
  ScreenRect r{kInf, kInf, -kInf, -kInf};
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 offset((corner & 1) ? s.radius : -s.radius, (corner & 2) ? s.radius : -s.radius,
                           (corner & 4) ? s.radius : -s.radius);
    const glm::vec4 clip = m * glm::vec4(s.center + offset, 1.0f);
    if (!(clip.w > 1e-6f)) return {-kInf, -kInf, kInf, kInf};
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    if (!std::isfinite(x) || !std::isfinite(y)) return {-kInf, -kInf, kInf, kInf};
    r = r.joined({x, y, x, y});
  }
  return {r.x0 - kMargin, r.y0 - kMargin, r.x1 + kMargin, r.y1 + kMargin};
}
