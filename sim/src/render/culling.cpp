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
  // Scaled to unit normals, so that a plane's value at a point is its distance.
  // A plane without a normal tests nothing.
  for (const glm::vec4& p : planes) {
    const float length = glm::length(glm::vec3(p));
    if (length > 0.0f) planes_[count_++] = p / length;
  }
}

bool ViewVolume::touches(const Sphere& s) const {
  for (int i = 0; i < count_; ++i)
    if (glm::dot(glm::vec3(planes_[i]), s.center) + planes_[i].w < -s.radius) return false;
  return true;
}

ScreenRect ScreenRect::none() {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  return {kInf, kInf, -kInf, -kInf};
}

ScreenRect ScreenRect::joined(const ScreenRect& o) const {
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

ScreenRect screen_rect(const glm::mat4& m, const Sphere& s) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Far more than the difference rounding makes between these projections and
  // the GPU's, and less than a pixel of a large view.
  constexpr float kMargin = 1e-3f;
  const ScreenRect whole{-kInf, -kInf, kInf, kInf};
  // The corners of the bounding cube are the centre's projection plus or minus
  // the radius times each of the matrix's first three columns.
  const glm::vec4 centre = m * glm::vec4(s.center, 1.0f);
  const glm::vec4 axes[3] = {s.radius * m[0], s.radius * m[1], s.radius * m[2]};
  ScreenRect r = ScreenRect::none();
  for (int corner = 0; corner < 8; ++corner) {
    glm::vec4 clip = centre;
    for (int axis = 0; axis < 3; ++axis) clip += (corner >> axis & 1) ? axes[axis] : -axes[axis];
    if (!(clip.w > 1e-6f)) return whole;
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    if (!std::isfinite(x) || !std::isfinite(y)) return whole;
    r = r.joined({x, y, x, y});
  }
  return {r.x0 - kMargin, r.y0 - kMargin, r.x1 + kMargin, r.y1 + kMargin};
}
