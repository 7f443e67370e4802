#include "draw_list.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "components.h"

void collect_draws(World& world, const Assets& assets, MeshBoundsCache& bounds, MaterialStates& states,
                   const glm::mat4& camera_world, std::vector<DrawItem>& items) {
  states.update(assets.materials);
  const glm::vec3 eye = glm::vec3(camera_world[3]);
  const glm::vec3 forward = -glm::normalize(glm::vec3(camera_world[2]));
  items.clear();
  world.each<Draw, GlobalTransform>([&](Entity e, Draw& draw, GlobalTransform& global) {
    if (const InheritedVisible* v = world.get<InheritedVisible>(e); v && !v->visible) return;
    if (!draw.mesh.valid() || draw.mesh.index >= assets.meshes.size()) return;
    if (!draw.material.valid() || draw.material.index >= assets.materials.size()) return;
    const Material& material = assets.materials.get(draw.material);
    DrawItem item;
    item.entity = e;
    item.mesh = draw.mesh;
    item.material = draw.material;
    item.stand_in = states.stand_in(draw.material);
    item.world = global.matrix;
    item.bounds = world_sphere(bounds.get(assets.meshes, draw.mesh), global.matrix);
    item.depth = glm::dot(item.bounds.center - eye, forward);
    item.blend = material.alpha_mode == AlphaMode::Blend;
    item.casts_shadow = !item.blend && !world.has<NoShadow>(e);
    items.push_back(item);
  });
}

namespace {

std::pair<std::uint32_t, std::uint32_t> pair_key(const DrawItem& item) {
  return {item.stand_in.index, item.mesh.index};
}

// Floats as unsigned integers in the same order, so that a whole sort key is two
// integer comparisons. -0 counts as +0, as it does for float comparison.
std::uint32_t ordered_bits(float f) {
  const float plus_zero = f + 0.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &plus_zero, sizeof bits);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// What the camera pass sorts by, worked out once per item rather than in every
// comparison. Opaque: group (the nearest depth of the item's pair of mesh and
// material stand-in), the pair's rank in pair order, depth, item. Blended, after
// them all: depth far to near, item.
struct SortKey {
  std::uint64_t high;
  std::uint64_t low;

  bool operator<(const SortKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

struct PairGroup {
  float nearest;
  std::uint32_t rank = 0;
};

// Blended items that go to the GPU as one draw, far to near.
struct BlendedRun {
  Handle<Mesh> mesh;
  Handle<Material> material;  // stand-in
  std::vector<std::uint32_t> items;
  // Where on screen each item can show (rects[k] is items[k]'s), worked out only
  // once a later item has to pass the run: most marks of a trail join the run
  // just before them, and never ask.
  std::vector<ScreenRect> rects;
  ScreenRect all = ScreenRect::none();  // around those worked out
};

// The blended items in order, far to near, each joining the last run of its mesh
// and material stand-in when it shares no pixel with anything drawn after that run: where
// two draws cover different pixels, their order cannot show. Otherwise it starts
// a run of its own.
class BlendedRuns {
 public:
  BlendedRuns(const std::vector<DrawItem>& items, const glm::mat4& view_projection)
      : items_(items), view_projection_(view_projection) {}

  void add(std::uint32_t index) {
    const DrawItem& item = items_[index];
    std::optional<ScreenRect> rect;
    BlendedRun* joined = nullptr;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
      if (run->mesh == item.mesh && run->material == item.stand_in) {
        joined = &*run;
        break;
      }
      if (!rect) rect = rect_of(index);
      if (covers_some_of(*run, *rect)) break;
    }
    if (!joined) {
      runs.push_back({item.mesh, item.stand_in, {}, {}});
      joined = &runs.back();
    }
    joined->items.push_back(index);
  }

  std::vector<BlendedRun> runs;

 private:
  ScreenRect rect_of(std::uint32_t index) const { return screen_rect(view_projection_, items_[index].bounds); }

  bool covers_some_of(BlendedRun& run, const ScreenRect& rect) const {
    while (run.rects.size() < run.items.size()) {
      run.rects.push_back(rect_of(run.items[run.rects.size()]));
      run.all = run.all.joined(run.rects.back());
    }
    return run.all.overlaps(rect) &&
           std::any_of(run.rects.begin(), run.rects.end(), [&](const ScreenRect& r) { return r.overlaps(rect); });
  }

  const std::vector<DrawItem>& items_;
  const glm::mat4& view_projection_;
};

}  // namespace

DrawPlan plan_camera_pass(const std::vector<DrawItem>& items, const glm::mat4& view_projection) {
  DrawPlan plan;
  std::map<std::pair<std::uint32_t, std::uint32_t>, PairGroup> groups;  // per opaque pair
  std::vector<std::uint32_t> visible;
  std::vector<PairGroup*> group_of;  // per visible item; null for blended ones
  const ViewVolume volume(view_projection);
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!volume.touches(item.bounds)) continue;
    visible.push_back(i);
    PairGroup* group = nullptr;
    if (!item.blend) {
      auto [it, fresh] = groups.try_emplace(pair_key(item), PairGroup{item.depth});
      if (!fresh) it->second.nearest = std::min(it->second.nearest, item.depth);
      group = &it->second;
    }
    group_of.push_back(group);
  }
  std::uint32_t rank = 0;
  for (auto& [pair, group] : groups) group.rank = rank++;

  std::vector<SortKey> keys;
  keys.reserve(visible.size());
  for (std::size_t k = 0; k < visible.size(); ++k) {
    const std::uint32_t i = visible[k];
    const std::uint32_t depth = ordered_bits(items[i].depth);
    if (const PairGroup* group = group_of[k]) {
      keys.push_back({std::uint64_t{ordered_bits(group->nearest)} << 31 | group->rank, std::uint64_t{depth} << 32 | i});
    } else {
      keys.push_back({std::uint64_t{1} << 63 | std::uint64_t{~depth}, i});
    }
  }
  std::sort(keys.begin(), keys.end());
  plan.order.reserve(keys.size());
  BlendedRuns blended(items, view_projection);
  for (const SortKey& k : keys) {
    const std::uint32_t i = static_cast<std::uint32_t>(k.low);
    const DrawItem& item = items[i];
    if (item.blend) {
      blended.add(i);
      continue;
    }
    DrawBatch* last = plan.batches.empty() ? nullptr : &plan.batches.back();
    if (last && last->mesh == item.mesh && last->material == item.stand_in) {
      ++last->count;
    } else {
      plan.batches.push_back({item.mesh, item.stand_in, static_cast<std::uint32_t>(plan.order.size()), 1, false});
    }
    plan.order.push_back(i);
  }
  for (const BlendedRun& run : blended.runs) {
    plan.batches.push_back({run.mesh, run.material, static_cast<std::uint32_t>(plan.order.size()),
                            static_cast<std::uint32_t>(run.items.size()), true});
    plan.order.insert(plan.order.end(), run.items.begin(), run.items.end());
  }
  return plan;
}

ShadowPlan plan_shadow_pass(const std::vector<DrawItem>& items,
                            const std::vector<glm::mat4>& cascade_view_projections,
                            const std::vector<bool>& skip) {
  ShadowPlan plan;
  const std::vector<ViewVolume> volumes(cascade_view_projections.begin(), cascade_view_projections.end());
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    if (!items[i].casts_shadow || (i < skip.size() && skip[i])) continue;
    for (std::uint32_t c = 0; c < volumes.size(); ++c)
      if (volumes[c].touches(items[i].bounds)) plan.casters.push_back({i, c});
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
