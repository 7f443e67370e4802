#pragma once
// The materials of a frame's camera batches as the mesh program's uniform block
// takes them, four vec4 each (std140), in pages of kPageMaterials. Each instance
// names its material's place in the page, so a frame sends the block once rather
// than every batch's colours and switches as uniforms: WebGL checks and forwards
// every call, and those were a third of a frame's calls.
#include <cstdint>
#include <functional>
#include <vector>

#include "draw_list.h"
#include "material_params.h"

// base colour; emissive and unlit; roughness, metallic, reflectance and fog; uv scale.
inline constexpr std::uint32_t kMaterialFloats = 16;
// 16 KB a page, the largest uniform block every WebGL2 context takes.
inline constexpr std::uint32_t kPageMaterials = 256;

class MaterialBlock {
 public:
  using Lookup = std::function<const MaterialParams&(Handle<Material>)>;

  // Places each batch's material, in the order the batches first name it, and
  // writes its values from `params` (asked once a material).
  void build(const DrawPlan& plan, const Lookup& params);

  // Whole pages, ready for the uniform buffer.
  const std::vector<float>& data() const { return data_; }
  // The leading floats of data() that hold placed materials; the rest are zero.
  std::size_t used_floats() const { return placed_.size() * kMaterialFloats; }
  // Where the batch's material stands, counted over all pages.
  std::uint32_t place(std::size_t batch) const { return batch_place_[batch]; }

 private:
  std::vector<std::uint32_t> place_of_material_;  // by material index: place + 1, 0 for none yet
  std::vector<std::uint32_t> batch_place_;
  std::vector<Handle<Material>> placed_;  // in order of place
  std::vector<float> data_;
};
