#include "static_casters.h"

#include <cstring>

namespace {

// FNV-1a over the merged entities and what they carry, to notice any change.
void mix(std::uint64_t& h, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
}

}  // namespace

bool StaticCasters::update(const std::vector<DrawItem>& items, std::vector<bool>& merged) {
  ++frame_;
  merged.assign(items.size(), false);
  std::uint64_t signature = kNoCasters;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!item.casts_shadow) continue;
    Seen& s = seen_[item.entity];
    const bool same = s.frame + 1 == frame_ && s.mesh == item.mesh.index &&
                      std::memcmp(&s.world, &item.world, sizeof(glm::mat4)) == 0;
    s.still = same ? s.still + 1 : 0;
    s.world = item.world;
    s.mesh = item.mesh.index;
    s.frame = frame_;
    if (s.still < kStillFrames) continue;
    merged[i] = true;
    mix(signature, &item.entity, sizeof(item.entity));
    mix(signature, &item.mesh.index, sizeof(item.mesh.index));
    mix(signature, &item.world, sizeof(glm::mat4));
  }
  // Forget entities that were not drawn this frame, so the table does not grow.
  for (auto it = seen_.begin(); it != seen_.end();) it = it->second.frame == frame_ ? std::next(it) : seen_.erase(it);
  const bool changed = signature != signature_;
  signature_ = signature;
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
      if (mesh.indices[k] >= n || mesh.indices[k + 1] >= n || mesh.indices[k + 2] >= n) continue;
      for (int j = 0; j < 3; ++j) out.indices.push_back(base + mesh.indices[k + j]);
    }
  }
  return out;
}
