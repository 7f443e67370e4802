#pragma once
// Shadow casters that stay put (the field, fences, trees, buildings: nearly all
// of them) are merged into one world-space mesh, so the shadow pass draws them
// with a single call instead of one per mesh. A caster counts as still once its
// world matrix has not changed for a while; the merge is redone only when the
// set of still casters, or one of them, changes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "draw_list.h"

struct MergedCasters {
  std::vector<glm::vec3> positions;  // world space
  std::vector<std::uint32_t> indices;
};

class StaticCasters {
 public:
  // Frames a caster must keep its world matrix to be merged.
  static constexpr int kStillFrames = 30;

  // Marks the items drawn through the merged mesh this frame (in `merged`, by
  // item index) and returns true when the merged mesh must be rebuilt.
  bool update(const std::vector<DrawItem>& items, std::vector<bool>& merged);

  // The merged mesh of the flagged items.
  static MergedCasters merge(const std::vector<DrawItem>& items, const std::vector<bool>& merged,
                             const Store<Mesh>& meshes);

 private:
  struct Seen {
    glm::mat4 world{1.0f};
    std::uint32_t mesh = 0;
    int still = 0;
    std::uint64_t frame = 0;
  };
  // By entity, as the world keeps its components: an entry left by an entity
  // that is no longer drawn is stale by its frame.
  std::vector<Seen> seen_;
  std::uint64_t frame_ = 0;
  std::size_t merged_count_ = 0;  // last frame's
};
