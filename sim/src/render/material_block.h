#pragma once
// Every material as the mesh program's uniform block takes them, four vec4 each
// (std140), in pages of kPageMaterials, each at its index in the store. Each
// instance names its material's place in the page, so a frame sends the block
// once rather than every batch's colours and switches as uniforms (WebGL checks
// and forwards every call, and those were a third of a frame's calls), and
// materials of one draw state share a batch whatever their colours.
#include <cstdint>
#include <functional>
#include <vector>

#include "assets.h"
#include "material_params.h"

// base colour; emissive and unlit; roughness, metallic, reflectance and fog; uv scale.
inline constexpr std::uint32_t kMaterialFloats = 16;
// 16 KB a page, the largest uniform block every WebGL2 context takes.
inline constexpr std::uint32_t kPageMaterials = 256;

inline std::uint32_t material_page(Handle<Material> m) { return m.index / kPageMaterials; }
inline std::uint32_t material_place(Handle<Material> m) { return m.index % kPageMaterials; }

class MaterialBlock {
 public:
  using Lookup = std::function<const MaterialParams&(Handle<Material>)>;

  // Writes the values of the first `count` materials from `params`.
  void build(std::uint32_t count, const Lookup& params);

  // Whole pages, ready for the uniform buffer.
  const std::vector<float>& data() const { return data_; }
  // The leading floats of data() that hold materials; the rest are zero.
  std::size_t used_floats() const { return used_; }

 private:
  std::vector<float> data_;
  std::size_t used_ = 0;
};
