#pragma once
// Mesh, image and material stores. Everything the scene draws is generated at
// start-up; entities share assets through handles (indices into a store), so one
// mesh and material pair can be drawn many times with instancing.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

template <class T>
struct Handle {
  std::uint32_t index = 0xffffffffu;
  bool valid() const { return index != 0xffffffffu; }
  bool operator==(const Handle& o) const { return index == o.index; }
  bool operator!=(const Handle& o) const { return index != o.index; }
  bool operator<(const Handle& o) const { return index < o.index; }
};

// A triangle list with per-vertex position, normal and texture coordinate.
struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
};

// 8-bit sRGB RGBA, rows from the top, sampled with repeat addressing and linear
// filtering.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class AlphaMode { Opaque, Blend };

// Metallic-roughness material; the defaults are the engine's.
struct Material {
  glm::vec4 base_color{1.0f};  // sRGB, alpha in .a
  std::optional<Handle<Image>> base_color_texture;
  glm::vec2 uv_scale{1.0f};
  glm::vec4 emissive{0.0f};  // linear light
  float perceptual_roughness = 0.5f;
  float metallic = 0.0f;
  float reflectance = 0.5f;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  bool cull_back = true;
  bool unlit = false;
  bool fog = true;
  float depth_bias = 0.0f;
};

// Append-only store; a version counter per entry tells the renderer what to
// re-upload (materials change at run time, e.g. the rotor discs' alpha).
template <class T>
class Store {
 public:
  Handle<T> add(T value) {
    items_.push_back(std::move(value));
    versions_.push_back(1);
    return Handle<T>{static_cast<std::uint32_t>(items_.size() - 1)};
  }
  const T& get(Handle<T> h) const { return items_.at(h.index); }
  T& get_mut(Handle<T> h) {
    ++versions_.at(h.index);
    return items_.at(h.index);
  }
  std::uint32_t version(Handle<T> h) const { return versions_.at(h.index); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<T> items_;
  std::vector<std::uint32_t> versions_;
};

// The three stores live in the world as one resource.
struct Assets {
  Store<Mesh> meshes;
  Store<Image> images;
  Store<Material> materials;
};
