/*
 * Tracks which shadow casters have held still and builds one world-space mesh from them. update
 * runs once per frame and must come before merge: by entity, it counts how many frames in a row
 * each caster has kept its mesh and world matrix, flags the casters that have reached
 * kStillFrames, and says when the flagged set changed. merge then transforms the flagged items'
 * vertices into world space and appends their indices, offset to match.
 */
#include "static_casters.h"

#include <cstring>

// A caster merged last frame that is merged again has kept its mesh and world
// matrix, so the set changed exactly when one joined or fewer stayed.
bool StaticCasters::update(const std::vector<DrawItem>& items, std::vector<bool>& merged) {
  ++frame_;
  merged.assign(items.size(), false);
  std::size_t joined = 0, stayed = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!item.casts_shadow) continue;
    if (item.entity >= seen_.size()) seen_.resize(item.entity + 1);
    Seen& s = seen_[item.entity];
    // A frame counts as unchanged only if the entity was also seen on the frame before, so an
    // entity skipped for a frame starts again from zero.
    const bool same = s.frame + 1 == frame_ && s.mesh == item.mesh.index &&
                      std::memcmp(&s.world, &item.world, sizeof(glm::mat4)) == 0;
    s.still = same ? s.still + 1 : 0;
    s.world = item.world;
    s.mesh = item.mesh.index;
    s.frame = frame_;
    if (s.still < kStillFrames) continue;
    merged[i] = true;
    // still equals kStillFrames only on the first frame the caster qualifies, so it counts as
    // joined then and as stayed on every frame after.
    ++(s.still == kStillFrames ? joined : stayed);
  }
  const bool changed = joined > 0 || stayed != merged_count_;
  merged_count_ = joined + stayed;
  return changed;
}

MergedCasters StaticCasters::merge(const std::vector<DrawItem>& items, const std::vector<bool>& merged,
                                   const Store<Mesh>& meshes) {
  MergedCasters out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!merged[i]) continue;
    const Mesh& mesh = meshes.get(items[i].mesh);
    const std::uint32_t base = static_cast<std::uint32_t>(out.positions.size());
    const std::size_t n = mesh.positions.size();
    for (const glm::vec3& p : mesh.positions) out.positions.push_back(glm::vec3(items[i].world * glm::vec4(p, 1.0f)));
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      // A triangle that names a vertex past its mesh's end is dropped, so it never reaches into
      // another caster's vertices.
      if (mesh.indices[k] >= n || mesh.indices[k + 1] >= n || mesh.indices[k + 2] >= n) continue;
      for (int j = 0; j < 3; ++j) out.indices.push_back(base + mesh.indices[k + j]);
    }
  }
  return out;
}
