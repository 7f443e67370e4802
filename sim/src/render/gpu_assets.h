#pragma once
// Meshes and images on the GPU, uploaded on first use and again when their store
// entry changes, looked up by the same handles the scene uses.
#include <optional>
#include <vector>

#include <GLES3/gl3.h>

#include "assets.h"
#include "versioned_cache.h"

struct GpuMesh {
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei index_count = 0;
  bool positions_only = false;  // else interleaved position, normal, uv
};

struct GpuTexture {
  GLuint texture = 0;
};

// Vertex attribute locations shared by the programs.
enum VertexLocation : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kInstanceFirst = 3,  // model matrix columns 3..6, then per-pass extras 7..10
};

// Points the bound vertex array object at the mesh's vertices and indices.
void point_vertices(const GpuMesh& mesh);

// Positions only, for the shadow pass's merged still casters.
void upload_positions(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                      GpuMesh& gpu);

class GpuAssets {
 public:
  // Before any upload, which takes the filtering found here.
  void init(bool anisotropy);
  // Puts meshes and images of the stores that the GPU does not hold yet there,
  // until about `budget` bytes have gone; returns whether any are left.
  bool upload_some(const Assets& assets, std::size_t budget);
  bool uploads_left(const Assets& assets) const;
  const GpuMesh& mesh(const Store<Mesh>& meshes, Handle<Mesh> handle);
  // A texture of the store, or a white texel when there is none to use.
  GLuint texture(const Store<Image>& images, std::optional<Handle<Image>> handle);
  // Moves on with every upload: each binds buffers, and images their texture to
  // the active unit.
  std::uint32_t uploads() const { return uploads_; }

 private:
  VersionedCache<Mesh, GpuMesh> meshes_;
  VersionedCache<Image, GpuTexture> textures_;
  GLuint white_ = 0;
  float max_anisotropy_ = 0;
  std::uint32_t uploads_ = 0;
};
