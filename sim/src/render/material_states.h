#pragma once
// Materials that ask the same of GL (texture, face culling, depth bias, blending)
// and lie in one page of the material block can go to the GPU in one instanced
// draw: each instance names its own material in the block, so colours and
// surface values need no draw of their own. The field's two dozen plain paints
// then cost a draw per mesh rather than one per paint and mesh.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "assets.h"

class MaterialStates {
 public:
  // Brought up to date with the store every frame: materials change at run time.
  void update(const Store<Material>& materials);

  // The first material that asks the same of GL as this one: batches are keyed
  // by it, and its draw state is every member's.
  Handle<Material> stand_in(Handle<Material> material) const { return stand_ins_[material.index]; }

 private:
  struct DrawState {
    std::optional<Handle<Image>> texture;
    bool cull_back = true;
    float depth_bias = 0;
    AlphaMode alpha_mode = AlphaMode::Opaque;
    std::uint32_t page = 0;  // of the material block

    bool operator==(const DrawState& o) const {
      return texture == o.texture && cull_back == o.cull_back && depth_bias == o.depth_bias &&
             alpha_mode == o.alpha_mode && page == o.page;
    }
  };

  std::vector<Handle<Material>> stand_ins_;                       // by material index
  std::vector<std::pair<DrawState, Handle<Material>>> distinct_;  // in order of index
};
