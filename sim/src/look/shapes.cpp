/*
 * Builds meshes as parallel position, normal and uv arrays plus a triangle index list. Each maker
 * appends through push and tri, taking next_index as its base before pushing so its triangles can
 * be offset from it. Flat pieces come from quad and cap; curved ones lay out a vertex grid,
 * repeating the seam so uvs reach 1 without wrapping, and index each cell as two triangles.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

constexpr float kTau = 6.28318530717958647692f;

// The three arrays grow together, one entry each per vertex, so one index names the matching entry
// in all of them.
void push(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t next_index(const Mesh& m) { return static_cast<std::uint32_t>(m.positions.size()); }

// One flat quad: corner + u and + v span it; the normal is u x v.
void quad(Mesh& m, glm::vec3 corner, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  const std::uint32_t base = next_index(m);
  push(m, corner, n, {0, 1});
  push(m, corner + u, n, {1, 1});
  push(m, corner + u + v, n, {1, 0});
  push(m, corner + v, n, {0, 0});
  // Triangles 0-1-2 and 0-2-3 wind counter-clockwise seen from the side u x v points to, so
  // winding and normal agree.
  tri(m, base, base + 1, base + 2);
  tri(m, base, base + 2, base + 3);
}

// A cap disc at height y facing +y (up) or -y.
void cap(Mesh& m, float radius, float y, bool up, int segments) {
  const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
  const std::uint32_t centre = next_index(m);
  push(m, {0, y, 0}, n, {0.5f, 0.5f});
  // There are segments + 1 ring points: the last lands on the first, so the fan closes by indexing
  // forward and never wraps.
  for (int k = 0; k <= segments; ++k) {
    const float a = kTau * k / segments;
    const float c = std::cos(a), s = std::sin(a);
    push(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t a = centre + 1 + k, b = a + 1;
    // Ring angles run from +x toward +z, which is clockwise seen from above.
    if (up) tri(m, centre, b, a);
    else tri(m, centre, a, b);
  }
}

// Maps -1..1 onto itself with both ends fixed, pushing values outward: 0.5 becomes 1 - 0.5^1.6,
// about 0.67. The slope falls to zero at the ends, so evenly spaced inputs crowd toward them.
float crowd(float a) {
  const float s = a >= 0.0f ? 1.0f : -1.0f;
  return s * (1.0f - std::pow(1.0f - std::fabs(a), 1.6f));
}

}  // namespace

Mesh box_mesh(float w, float h, float d) {
  const glm::vec3 e{w / 2, h / 2, d / 2};
  Mesh m;
  quad(m, {e.x, -e.y, e.z}, {0, 0, -d}, {0, h, 0});    // +x
  quad(m, {-e.x, -e.y, -e.z}, {0, 0, d}, {0, h, 0});   // -x
  quad(m, {-e.x, e.y, e.z}, {w, 0, 0}, {0, 0, -d});    // +y
  quad(m, {-e.x, -e.y, -e.z}, {w, 0, 0}, {0, 0, d});   // -y
  quad(m, {-e.x, -e.y, e.z}, {w, 0, 0}, {0, h, 0});    // +z
  quad(m, {e.x, -e.y, -e.z}, {-w, 0, 0}, {0, h, 0});   // -z
  return m;
}

Mesh plane_mesh(float a, float b) {
  Mesh m;
  // (2a,0,0) x (0,0,-2b) = (0,4ab,0), so the normal is +y when a and b share a sign.
  quad(m, {-a, 0, b}, {2 * a, 0, 0}, {0, 0, -2 * b});
  return m;
}

Mesh cylinder_mesh(float radius, float height) {
  constexpr int kSegments = 32;
  const float hy = height / 2;
  Mesh m;
  // Column k puts its bottom vertex at 2k and its top at 2k + 1; column kSegments repeats column 0
  // with u = 1.
  for (int k = 0; k <= kSegments; ++k) {
    const float a = kTau * k / kSegments;
    const glm::vec3 n{std::cos(a), 0, std::sin(a)};
    const float u = static_cast<float>(k) / kSegments;
    push(m, {radius * n.x, -hy, radius * n.z}, n, {u, 1});
    push(m, {radius * n.x, hy, radius * n.z}, n, {u, 0});
  }
  for (std::uint32_t k = 0; k < kSegments; ++k) {
    const std::uint32_t b0 = 2 * k, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    tri(m, b0, t0, t1);
    tri(m, b0, t1, b1);
  }
  cap(m, radius, hy, true, kSegments);
  cap(m, radius, -hy, false, kSegments);
  return m;
}

Mesh torus_mesh(float inner_radius, float outer_radius) {
  constexpr int kAround = 32, kTube = 24;
  // ring is the tube centre's distance from the axis, tube the tube's radius: inner 1 and outer 3
  // give ring 2, tube 1.
  const float ring = (inner_radius + outer_radius) / 2;
  const float tube = (outer_radius - inner_radius) / 2;
  Mesh m;
  for (int i = 0; i <= kAround; ++i) {
    const float a = kTau * i / kAround;
    const glm::vec3 out{std::cos(a), 0, std::sin(a)};
    for (int j = 0; j <= kTube; ++j) {
      const float b = kTau * j / kTube;
      const glm::vec3 n = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
      push(m, out * ring + n * tube, n, {static_cast<float>(i) / kAround, static_cast<float>(j) / kTube});
    }
  }
  for (std::uint32_t i = 0; i < kAround; ++i) {
    for (std::uint32_t j = 0; j < kTube; ++j) {
      // Vertex (i, j) sits at i * (kTube + 1) + j; b is the same j on the next ring.
      const std::uint32_t a = i * (kTube + 1) + j, b = a + kTube + 1;
      tri(m, a, a + 1, b + 1);
      tri(m, a, b + 1, b);
    }
  }
  return m;
}

Mesh ico_mesh(float radius, int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const glm::vec3 corners[12] = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  // A negative count acts as 0, leaving the plain 20-face icosahedron.
  const int cuts = std::max(subdivisions, 0) + 1;
  Mesh m;
  for (const auto& f : faces) {
    const glm::vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
    // Row i of the face's triangular grid holds cuts - i + 1 points.
    std::vector<std::uint32_t> row_start;
    for (int i = 0; i <= cuts; ++i) {
      row_start.push_back(next_index(m));
      for (int j = 0; j <= cuts - i; ++j) {
        // p walks the flat face; normalising lifts it onto the sphere, and that direction is also
        // the normal.
        const glm::vec3 p = a + (b - a) * (static_cast<float>(j) / cuts) + (c - a) * (static_cast<float>(i) / cuts);
        const glm::vec3 n = glm::normalize(p);
        const glm::vec2 uv{std::atan2(n.z, n.x) / kTau + 0.5f, std::acos(std::clamp(n.y, -1.0f, 1.0f)) / (kTau / 2)};
        push(m, n * radius, n, uv);
      }
    }
    for (int i = 0; i < cuts; ++i) {
      for (int j = 0; j < cuts - i; ++j) {
        const std::uint32_t p = row_start[i] + j, q = row_start[i + 1] + j;
        // Each cell gives an upward triangle; a downward one fits only where row i + 1 has a point
        // at j + 1, so a face yields cuts^2 triangles, e.g. cuts 2: 3 + 1 = 4.
        tri(m, p, p + 1, q);
        if (j + 1 < cuts - i) tri(m, p + 1, q + 1, q);
      }
    }
  }
  return m;
}

Mesh marker_cone_mesh() {
  constexpr int kRing = 32;
  Mesh m;
  push(m, {0, 0.35f, 0}, {0, 0, 0}, {0.5f, 0.5f});
  for (int k = 0; k < kRing; ++k) {
    const float a = kTau * k / kRing, c = std::cos(a), s = std::sin(a);
    // The side normal follows the slope: radius 0.2 over height 0.7 gives (0.7, 0.2) / sqrt(0.53)
    // = (0.9615, 0.2747).
    push(m, {0.2f * c, -0.35f, 0.2f * s}, {0.96152395f * c, 0.27472115f, 0.96152395f * s}, {0.5f * c + 0.5f, 0.5f * s + 0.5f});
  }
  for (int k = 0; k < kRing; ++k) {
    const float a = kTau * k / kRing, c = std::cos(a), s = std::sin(a);
    push(m, {0.2f * c, -0.35f, 0.2f * s}, {0, -1, 0}, {(c + 1) / 2, 1 - (s + 1) / 2});
  }
  for (std::uint32_t k = 1; k < kRing; ++k) tri(m, 0, k + 1, k);
  tri(m, 0, 1, kRing);
  // The base is a fan from its first ring vertex with no centre point, kRing - 2 triangles.
  for (std::uint32_t j = 0; j + 2 < kRing; ++j) tri(m, kRing + 1, kRing + 2 + j, kRing + 3 + j);
  return m;
}

Mesh rounded_box(glm::vec3 size, float radius, int segments) {
  const glm::vec3 h = size / 2.0f;
  const float smallest = std::min({h.x, h.y, h.z});
  // Keeping r below the smallest half size keeps e = h - r positive; a NaN size leaves r as given,
  // and a negative radius becomes 0, a sharp box.
  float r = std::min(radius, 0.999f * smallest);
  if (std::isnan(smallest)) r = radius;
  r = std::max(r, 0.0f);
  const glm::vec3 e = h - r;
  const int n = std::max(segments, 1);
  const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  Mesh m;
  for (const auto& [N, U, V] : faces) {
    const std::uint32_t base = next_index(m);
    for (int i = 0; i <= n; ++i) {
      for (int j = 0; j <= n; ++j) {
        const float a = crowd(2.0f * i / n - 1.0f);
        const float b = crowd(2.0f * j / n - 1.0f);
        // p lies on the sharp box's face, c is its nearest point on the inner box, and the vertex
        // sits r beyond c toward p. Example: size 2, radius 0.5 takes corner (1,1,1) to c =
        // (0.5,0.5,0.5), giving about 0.79 per axis.
        const glm::vec3 p = h * (N + b * U + a * V);
        const glm::vec3 c = glm::clamp(p, -e, e);
        const float len = glm::length(p - c);
        const glm::vec3 normal = (len > 0.0f && std::isfinite(len)) ? (p - c) / len : N;
        push(m, c + r * normal, normal, {static_cast<float>(j) / n, 1.0f - static_cast<float>(i) / n});
      }
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const std::uint32_t q = base + i * (n + 1) + j;
        tri(m, q, q + 1, q + n + 2);
        tri(m, q, q + n + 2, q + n + 1);
      }
    }
  }
  return m;
}
