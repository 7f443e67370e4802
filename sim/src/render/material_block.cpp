/*
 * Packs every material's shader values into whole pages of floats for the uniform buffer. Each
 * material takes four vec4 at its index, and the last page's tail is zeroed.
 */
#include "material_block.h"

#include <algorithm>

namespace {

void write(const MaterialParams& m, float* out) {
  // The switches ride in the w components. The last two floats are padding.
  const float values[kMaterialFloats] = {
      m.base_color.r, m.base_color.g, m.base_color.b, m.base_color.a,  //
      m.emissive.r,   m.emissive.g,   m.emissive.b,   m.unlit ? 1.0f : 0.0f,
      m.pbr.x,        m.pbr.y,        m.pbr.z,        m.fog ? 1.0f : 0.0f,
      m.uv_scale.x,   m.uv_scale.y,   0.0f,           0.0f};
  std::copy_n(values, kMaterialFloats, out);
}

}  // namespace

void MaterialBlock::build(std::uint32_t count, const Lookup& params) {
  // Rounded up to whole pages: 300 materials give 2 pages, 8192 floats. 0 gives an empty block.
  const std::size_t pages = (count + kPageMaterials - 1) / kPageMaterials;
  data_.resize(pages * kPageMaterials * kMaterialFloats);
  used_ = std::size_t{count} * kMaterialFloats;
  for (std::uint32_t m = 0; m < count; ++m) write(params(Handle<Material>{m}), data_.data() + m * kMaterialFloats);
  // Resizing keeps old contents, so values from an earlier, larger build are cleared here.
  std::fill(data_.begin() + static_cast<std::ptrdiff_t>(used_), data_.end(), 0.0f);
}
