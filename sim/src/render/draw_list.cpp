#include "draw_list.h"

#include <algorithm>
#include <map>
#include <utility>

#include "components.h"

std::vector<DrawItem> collect_draws(World& world, const Assets& assets, MeshBoundsCache& bounds,
                                    const glm::mat4& camera_world) {
  const glm::vec3 eye = glm::vec3(camera_world[3]);
  const glm::vec3 forward = -glm::normalize(glm::vec3(camera_world[2]));
  std::vector<DrawItem> items;
  world.each<Draw, GlobalTransform>([&](Entity e, Draw& draw, GlobalTransform& global) {
    if (const InheritedVisible* v = world.get<InheritedVisible>(e); v && !v->visible) return;
    if (!draw.mesh.valid() || draw.mesh.index >= assets.meshes.size()) return;
    if (!draw.material.valid() || draw.material.index >= assets.materials.size()) return;
    const Material& material = assets.materials.get(draw.material);
    DrawItem item;
    item.entity = e;
    item.mesh = draw.mesh;
    item.material = draw.material;
    item.world = global.matrix;
    item.bounds = world_sphere(bounds.get(assets.meshes, draw.mesh), global.matrix);
    item.depth = glm::dot(item.bounds.center - eye, forward);
    item.blend = material.alpha_mode == AlphaMode::Blend;
    item.casts_shadow = !item.blend && !world.has<NoShadow>(e);
    items.push_back(item);
  });
  return items;
}

namespace {

std::pair<std::uint32_t, std::uint32_t> pair_key(const DrawItem& item) {
  return {item.material.index, item.mesh.index};
}

// What the camera pass sorts by, worked out once per item rather than in every
// comparison.
struct SortKey {
  bool blend;
  float group;  // opaque: nearest depth of the item's mesh-material group
  std::pair<std::uint32_t, std::uint32_t> pair;
  float depth;
  std::uint32_t item;

  bool operator<(const SortKey& o) const {
    if (blend != o.blend) return !blend;
    if (blend) return depth != o.depth ? depth > o.depth : item < o.item;
    if (group != o.group) return group < o.group;
    if (pair != o.pair) return pair < o.pair;
    return depth != o.depth ? depth < o.depth : item < o.item;
  }
};

}  // namespace

DrawPlan plan_camera_pass(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
  DrawPlan plan;
  std::map<std::pair<std::uint32_t, std::uint32_t>, float> nearest;  // per opaque pair
  std::vector<SortKey> keys;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!sphere_in_view(view_projection, item.bounds)) continue;
    keys.push_back({item.blend, 0.0f, pair_key(item), item.depth, i});
    if (!item.blend) {
      auto [it, fresh] = nearest.emplace(pair_key(item), item.depth);
      if (!fresh) it->second = std::min(it->second, item.depth);
    }
  }
  for (SortKey& k : keys)
    if (!k.blend) k.group = nearest[k.pair];
  std::sort(keys.begin(), keys.end());
  plan.order.reserve(keys.size());
  for (const SortKey& k : keys) plan.order.push_back(k.item);
  for (std::uint32_t k = 0; k < plan.order.size(); ++k) {
    const DrawItem& item = items[plan.order[k]];
    DrawBatch* last = plan.batches.empty() ? nullptr : &plan.batches.back();
    if (last && last->mesh == item.mesh && last->material == item.material && last->blend == item.blend) {
      ++last->count;
    } else {
      plan.batches.push_back({item.mesh, item.material, k, 1, item.blend});
    }
  }
  return plan;
}

ShadowPlan plan_shadow_pass(const std::vector<DrawItem>& items,
                            const std::vector<glm::mat4>& cascade_view_projections,
                            const std::vector<bool>& skip) {
  ShadowPlan plan;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    if (!items[i].casts_shadow || (i < skip.size() && skip[i])) continue;
    for (std::uint32_t c = 0; c < cascade_view_projections.size(); ++c)
      if (sphere_in_view(cascade_view_projections[c], items[i].bounds)) plan.casters.push_back({i, c});
  }
  std::stable_sort(plan.casters.begin(), plan.casters.end(), [&](const ShadowCaster& a, const ShadowCaster& b) {
    return items[a.item].mesh < items[b.item].mesh;
  });
  for (std::uint32_t k = 0; k < plan.casters.size(); ++k) {
    Handle<Mesh> mesh = items[plan.casters[k].item].mesh;
    if (!plan.batches.empty() && plan.batches.back().mesh == mesh) {
      ++plan.batches.back().count;
    } else {
      plan.batches.push_back({mesh, k, 1});
    }
  }
  return plan;
}
