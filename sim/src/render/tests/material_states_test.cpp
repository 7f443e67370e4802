#include "material_states.h"

#include <gtest/gtest.h>

#include "material_block.h"

namespace {

TEST(MaterialStates, MaterialsShareAStandInOnlyWhenTheyAskTheSameOfGl) {
  struct Row {
    const char* what;
    void (*change)(Material&);
    bool shared;
  } rows[] = {
      {"another colour and surface",
       [](Material& m) {
         m.base_color = {1, 0, 0, 1};
         m.metallic = 1;
         m.unlit = true;
       },
       true},
      {"a texture", [](Material& m) { m.base_color_texture = Handle<Image>{0}; }, false},
      {"two-sided", [](Material& m) { m.cull_back = false; }, false},
      {"a depth bias", [](Material& m) { m.depth_bias = 2; }, false},
      {"blended", [](Material& m) { m.alpha_mode = AlphaMode::Blend; }, false},
  };
  // Each row builds a fresh store: handle 0 is a default material and handle 1 carries the row's
  // change. So "shared" means stand_in(1) came back as 0, and handle 0 always stands in for
  // itself.
  for (const Row& row : rows) {
    Store<Material> store;
    store.add(Material{});
    Material changed;
    row.change(changed);
    const Handle<Material> h = store.add(changed);
    MaterialStates states;
    states.update(store);
    EXPECT_EQ(states.stand_in(h) == Handle<Material>{0}, row.shared) << row.what;
    EXPECT_EQ(states.stand_in(Handle<Material>{0}), Handle<Material>{0}) << row.what;
  }
}

// Instances name their material's place in one page, so a batch never spans two.
TEST(MaterialStates, APageOfTheMaterialBlockIsPartOfTheState) {
  Store<Material> store;
  // The loop adds kPageMaterials + 1 identical defaults, which fill page 0 and put exactly one
  // material at the start of page 1.
  for (std::uint32_t i = 0; i <= kPageMaterials; ++i) store.add(Material{});
  MaterialStates states;
  states.update(store);
  EXPECT_EQ(states.stand_in(Handle<Material>{kPageMaterials - 1}), Handle<Material>{0});
  EXPECT_EQ(states.stand_in(Handle<Material>{kPageMaterials}), Handle<Material>{kPageMaterials});
}

// The rotor discs' material changes every frame; a change of state must move it.
TEST(MaterialStates, FollowsChangesInTheStore) {
  Store<Material> store;
  store.add(Material{});
  const Handle<Material> disc = store.add(Material{});
  MaterialStates states;
  states.update(store);
  EXPECT_EQ(states.stand_in(disc), Handle<Material>{0});
  // The write alone changes nothing that stand_in reports; the second update is what moves the
  // disc to its own state.
  store.get_mut(disc).alpha_mode = AlphaMode::Blend;
  states.update(store);
  EXPECT_EQ(states.stand_in(disc), disc);
}

}  // namespace
