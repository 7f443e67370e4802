#pragma once
// Bounding spheres of meshes and the test of a sphere against a view volume,
// so that neither the camera pass nor the shadow cascades draw what they cannot see.
#include <glm/glm.hpp>

#include "assets.h"
#include "versioned_cache.h"

struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0;
};

// Centre of the mesh's box bounds and the radius that reaches every vertex.
Sphere mesh_bounds(const Mesh& mesh);

// The sphere carried by a world matrix; the radius grows with the largest axis scale.
Sphere world_sphere(const Sphere& local, const glm::mat4& world);

// A part of the view in normalised device coordinates (-1..1 across).
struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // No part of the view: overlaps nothing, and joined to a rect gives that rect.
  static ScreenRect none();
  bool overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  ScreenRect joined(const ScreenRect& o) const;
};

// Where on screen the sphere can show, with room to spare: the box around the
// corners of its bounding cube as projected, and the whole plane when any of
// them lies behind the eye. Two draws whose rects do not overlap share no pixel.
ScreenRect screen_rect(const glm::mat4& view_projection, const Sphere& s);

// The volume a view-projection matrix (perspective or orthographic) sees, as its
// six planes, read from the matrix once per view rather than once per sphere.
class ViewVolume {
 public:
  explicit ViewVolume(const glm::mat4& view_projection);
  // Whether the sphere touches the volume.
  bool touches(const Sphere& s) const;

 private:
  glm::vec4 planes_[6];
  int count_ = 0;
};

// Bounds per mesh handle, recomputed when a mesh changes.
class MeshBoundsCache {
 public:
  const Sphere& get(const Store<Mesh>& meshes, Handle<Mesh> mesh) {
    return cache_.get(meshes, mesh, [](const Mesh& m, Sphere& s) { s = mesh_bounds(m); });
  }

 private:
  VersionedCache<Mesh, Sphere> cache_;
};
