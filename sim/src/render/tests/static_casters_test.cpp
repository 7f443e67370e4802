#include "static_casters.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "scene_builder.h"

namespace {

// Two casters, one still and one moving every frame, and a blended item that
// never casts.
struct Frames {
  SceneBuilder s;
  Handle<Mesh> mesh = s.mesh();
  std::vector<DrawItem> items;

  Frames() {
    for (int i = 0; i < 3; ++i) {
      DrawItem item;
      item.entity = static_cast<Entity>(i);
      item.mesh = mesh;
      item.world = glm::translate(glm::mat4(1.0f), glm::vec3(i, 0, -5));
      item.casts_shadow = i != 2;
      items.push_back(item);
    }
  }
  void move_second(int frame) { items[1].world = glm::translate(glm::mat4(1.0f), glm::vec3(1, 0.01f * frame, -5)); }
};

TEST(StaticCasters, StillCastersAreMergedOnceAndMovingOnesNever) {
  Frames f;
  StaticCasters statics;
  std::vector<bool> merged;
  int rebuilds = 0;
  for (int frame = 0; frame < StaticCasters::kStillFrames + 20; ++frame) {
    f.move_second(frame);
    rebuilds += statics.update(f.items, merged) ? 1 : 0;
  }
  EXPECT_EQ(merged, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(rebuilds, 1);

  // The still caster moves: it leaves the merge, which is rebuilt without it.
  f.items[0].world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, -5));
  EXPECT_TRUE(statics.update(f.items, merged));
  EXPECT_EQ(merged, (std::vector<bool>{false, false, false}));
}

TEST(StaticCasters, AMergedCasterNoLongerDrawnRebuildsTheMerge) {
  Frames f;
  f.items[1].casts_shadow = true;
  StaticCasters statics;
  std::vector<bool> merged;
  for (int frame = 0; frame <= StaticCasters::kStillFrames; ++frame) statics.update(f.items, merged);
  EXPECT_EQ(merged, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(statics.update(f.items, merged));

  // Hidden: it is left out of the frame's items.
  const DrawItem hidden = f.items[1];
  f.items.erase(f.items.begin() + 1);
  EXPECT_TRUE(statics.update(f.items, merged));
  EXPECT_EQ(merged, (std::vector<bool>{true, false}));
  EXPECT_FALSE(statics.update(f.items, merged));

  // Shown again, it counts as still only after a while.
  f.items.insert(f.items.begin() + 1, hidden);
  EXPECT_FALSE(statics.update(f.items, merged));
  EXPECT_EQ(merged, (std::vector<bool>{true, false, false}));
  int rebuilds = 0;
  for (int frame = 1; frame <= StaticCasters::kStillFrames; ++frame) rebuilds += statics.update(f.items, merged) ? 1 : 0;
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(merged, (std::vector<bool>{true, true, false}));
}

TEST(StaticCasters, MergeCarriesWorldPositionsAndOffsetsIndices) {
  Frames f;
  std::vector<bool> merged = {true, true, false};
  MergedCasters m = StaticCasters::merge(f.items, merged, f.s.assets.meshes);
  ASSERT_EQ(m.positions.size(), 6u);
  EXPECT_EQ(m.positions[3], glm::vec3(0.5f, 0, -5.5f));  // second item, first vertex, moved by x + 1
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
