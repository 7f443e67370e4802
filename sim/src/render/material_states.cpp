#include "material_states.h"

#include <algorithm>

#include "material_block.h"

// A handful of states stand for all materials, so a search among them is cheaper
// than keeping a map up to date.
void MaterialStates::update(const Store<Material>& materials) {
  stand_ins_.clear();
  distinct_.clear();
  for (std::uint32_t i = 0; i < materials.size(); ++i) {
    const Handle<Material> h{i};
    const Material& m = materials.get(h);
    const DrawState state{m.base_color_texture, m.cull_back, m.depth_bias, m.alpha_mode, material_page(h)};
    auto like = std::find_if(distinct_.begin(), distinct_.end(), [&](const auto& d) { return d.first == state; });
    if (like == distinct_.end()) {
      distinct_.push_back({state, h});
      stand_ins_.push_back(h);
    } else {
      stand_ins_.push_back(like->second);
    }
  }
}
