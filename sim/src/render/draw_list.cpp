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

}  // namespace

DrawPlan plan_camera_pass(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
  DrawPlan plan;
  std::map<std::pair<std::uint32_t, std::uint32_t>, float> nearest;  // per opaque pair
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!sphere_in_view(view_projection, item.bounds)) continue;
    plan.order.push_back(i);
    if (!item.blend) {
      auto [it, fresh] = nearest.emplace(pair_key(item), item.depth);
      if (!fresh) it->second = std::min(it->second, item.depth);
    }
  }
  std::sort(plan.order.begin(), plan.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem& x = items[a];
    const DrawItem& y = items[b];
    if (x.blend != y.blend) return !x.blend;
    if (x.blend) return x.depth != y.depth ? x.depth > y.depth : a < b;
    float nx = nearest[pair_key(x)], ny = nearest[pair_key(y)];
    if (nx != ny) return nx < ny;
    if (pair_key(x) != pair_key(y)) return pair_key(x) < pair_key(y);
    return x.depth != y.depth ? x.depth < y.depth : a < b;
  });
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
                            const std::vector<glm::mat4>& cascade_view_projections) {
  ShadowPlan plan;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    if (!items[i].casts_shadow) continue;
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
