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

// Whether the sphere touches the volume of a view-projection matrix (perspective
// or orthographic), tested against its six planes.
bool sphere_in_view(const glm::mat4& view_projection, const Sphere& s);

// Bounds per mesh handle, recomputed when a mesh changes.
class MeshBoundsCache {
 public:
  const Sphere& get(const Store<Mesh>& meshes, Handle<Mesh> mesh) {
    return cache_.get(meshes, mesh, [](const Mesh& m, Sphere& s) { s = mesh_bounds(m); });
  }

 private:
  VersionedCache<Mesh, Sphere> cache_;
};
