#include "material_block.h"

#include <algorithm>

namespace {

void write(const MaterialParams& m, float* out) {
  const float values[kMaterialFloats] = {
      m.base_color.r, m.base_color.g, m.base_color.b, m.base_color.a,  //
      m.emissive.r,   m.emissive.g,   m.emissive.b,   m.unlit ? 1.0f : 0.0f,
      m.pbr.x,        m.pbr.y,        m.pbr.z,        m.fog ? 1.0f : 0.0f,
      m.uv_scale.x,   m.uv_scale.y,   0.0f,           0.0f};
  std::copy_n(values, kMaterialFloats, out);
}

}  // namespace

void MaterialBlock::build(const DrawPlan& plan, const Lookup& params) {
  std::fill(place_of_material_.begin(), place_of_material_.end(), 0u);
  batch_place_.clear();
  placed_.clear();
  for (const DrawBatch& batch : plan.batches) {
    const std::uint32_t m = batch.material.index;
    if (m >= place_of_material_.size()) place_of_material_.resize(m + 1, 0u);
    if (place_of_material_[m] == 0) {
      placed_.push_back(batch.material);
      place_of_material_[m] = static_cast<std::uint32_t>(placed_.size());
    }
    batch_place_.push_back(place_of_material_[m] - 1);
  }
  const std::size_t pages = (placed_.size() + kPageMaterials - 1) / kPageMaterials;
  data_.assign(pages * kPageMaterials * kMaterialFloats, 0.0f);
  for (std::size_t p = 0; p < placed_.size(); ++p) write(params(placed_[p]), data_.data() + p * kMaterialFloats);
}
