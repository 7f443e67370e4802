#include "gpu_assets.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <vector>

namespace {

// The buffers stay the same objects through later uploads, so the vertex array
// objects that point at them stay valid.
void create_buffers(GpuMesh& gpu) {
  if (gpu.vertices) return;
  glGenBuffers(1, &gpu.vertices);
  glGenBuffers(1, &gpu.indices);
}

// The index buffer binding belongs to the bound vertex array object: an upload
// in the middle of a pass must not change a batch's.
void upload_buffers(const void* vertices, std::size_t vertex_bytes, const std::vector<std::uint32_t>& indices,
                    const GpuMesh& gpu) {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_bytes), vertices, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
}

void upload_mesh(const Mesh& mesh, GpuMesh& gpu) {
  create_buffers(gpu);
  // Interleaved position, normal, uv; a mesh without normals or uvs gets zeros
  // rather than reading past its arrays.
  const std::size_t n = mesh.positions.size();
  std::vector<float> data;
  data.reserve(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 p = mesh.positions[i];
    glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
    data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
  }
  // Indices that point past the vertices would make WebGL refuse the draw.
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indices.size());
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (mesh.indices[i] >= n || mesh.indices[i + 1] >= n || mesh.indices[i + 2] >= n) continue;
    indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
  }
  gpu.index_count = static_cast<GLsizei>(indices.size());
  gpu.positions_only = false;
  upload_buffers(data.data(), data.size() * sizeof(float), indices, gpu);
}

void upload_image(const Image& image, GpuTexture& gpu, float max_anisotropy) {
  if (!gpu.texture) glGenTextures(1, &gpu.texture);
  // Through unit 0, whose texture the renderer sets for every batch anyway: the
  // shadow map's unit keeps its own.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  const bool whole = image.width > 0 && image.height > 0 &&
                     image.rgba.size() >= static_cast<std::size_t>(image.width) * image.height * 4;
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, whole ? image.width : 1, whole ? image.height : 1, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, whole ? image.rgba.data() : white);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The ground is seen at grazing angles from the pilot's stand; without
  // anisotropic filtering its texture smears into a flat colour a few metres out.
  if (max_anisotropy > 1.0f)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(max_anisotropy, 4.0f));
}

}  // namespace

void point_vertices(const GpuMesh& mesh) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  if (mesh.positions_only) {
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  } else {
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
}

void upload_positions(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                      GpuMesh& gpu) {
  create_buffers(gpu);
  gpu.index_count = static_cast<GLsizei>(indices.size());
  gpu.positions_only = true;
  upload_buffers(positions.data(), positions.size() * sizeof(glm::vec3), indices, gpu);
}

void GpuAssets::init(bool anisotropy) {
  if (anisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_anisotropy_);
  Image white{1, 1, {255, 255, 255, 255}};
  GpuTexture t;
  upload_image(white, t, 0.0f);
  white_ = t.texture;
  ++uploads_;
}

bool GpuAssets::upload_some(const Assets& assets, std::size_t budget) {
  std::size_t spent = 0;
  for (std::uint32_t i = 0; i < assets.meshes.size() && spent < budget; ++i) {
    const Handle<Mesh> h{i};
    if (meshes_.current(assets.meshes, h)) continue;
    const Mesh& m = assets.meshes.get(h);
    mesh(assets.meshes, h);
    spent += m.positions.size() * 8 * sizeof(float) + m.indices.size() * sizeof(std::uint32_t);
  }
  for (std::uint32_t i = 0; i < assets.images.size() && spent < budget; ++i) {
    const Handle<Image> h{i};
    if (textures_.current(assets.images, h)) continue;
    texture(assets.images, h);
    spent += assets.images.get(h).rgba.size();
  }
  return uploads_left(assets);
}

bool GpuAssets::uploads_left(const Assets& assets) const {
  for (std::uint32_t i = 0; i < assets.meshes.size(); ++i)
    if (!meshes_.current(assets.meshes, Handle<Mesh>{i})) return true;
  for (std::uint32_t i = 0; i < assets.images.size(); ++i)
    if (!textures_.current(assets.images, Handle<Image>{i})) return true;
  return false;
}

const GpuMesh& GpuAssets::mesh(const Store<Mesh>& meshes, Handle<Mesh> handle) {
  return meshes_.get(meshes, handle, [this](const Mesh& mesh, GpuMesh& gpu) {
    upload_mesh(mesh, gpu);
    ++uploads_;
  });
}

GLuint GpuAssets::texture(const Store<Image>& images, std::optional<Handle<Image>> handle) {
  if (!handle || !handle->valid() || handle->index >= images.size()) return white_;
  return textures_.get(images, *handle, [this](const Image& image, GpuTexture& gpu) {
    upload_image(image, gpu, max_anisotropy_);
    ++uploads_;
  }).texture;
}
