#include "material_block.h"

#include <gtest/gtest.h>

#include <map>

namespace {

DrawBatch batch(std::uint32_t material) { return {Handle<Mesh>{0}, Handle<Material>{material}, 0, 1, false}; }

// Materials whose red base colour is their index, so each place can be told.
struct Materials {
  std::map<std::uint32_t, MaterialParams> params;
  int asked = 0;
  MaterialBlock::Lookup lookup() {
    return [this](Handle<Material> h) -> const MaterialParams& {
      ++asked;
      MaterialParams& p = params[h.index];
      p.base_color.r = static_cast<float>(h.index);
      return p;
    };
  }
};

TEST(MaterialBlock, PlacesEachMaterialOnceInTheOrderBatchesNameIt) {
  DrawPlan plan;
  // Blended batches of one material come back between others.
  plan.batches = {batch(7), batch(2), batch(7), batch(9), batch(2)};
  Materials materials;
  MaterialBlock block;
  block.build(plan, materials.lookup());
  EXPECT_EQ(materials.asked, 3);
  const std::uint32_t places[] = {0, 1, 0, 2, 1};
  for (std::size_t b = 0; b < 5; ++b) EXPECT_EQ(block.place(b), places[b]) << b;
  ASSERT_EQ(block.data().size(), kPageMaterials * kMaterialFloats);
  EXPECT_EQ(block.used_floats(), 3 * kMaterialFloats);
  EXPECT_EQ(block.data()[0], 7.0f);
  EXPECT_EQ(block.data()[kMaterialFloats], 2.0f);
  EXPECT_EQ(block.data()[2 * kMaterialFloats], 9.0f);

  // A later frame starts its places afresh.
  plan.batches = {batch(9)};
  block.build(plan, materials.lookup());
  EXPECT_EQ(block.place(0), 0u);
  EXPECT_EQ(block.data()[0], 9.0f);
}

TEST(MaterialBlock, WritesTheValuesAsTheShaderReadsThem) {
  MaterialParams m;
  m.base_color = {0.1f, 0.2f, 0.3f, 0.4f};
  m.emissive = {1, 2, 3};
  m.unlit = true;
  m.pbr = {0.5f, 0.6f, 0.7f};
  m.fog = false;
  m.uv_scale = {8, 9};
  DrawPlan plan;
  plan.batches = {batch(0)};
  MaterialBlock block;
  block.build(plan, [&](Handle<Material>) -> const MaterialParams& { return m; });
  const float expected[kMaterialFloats] = {0.1f, 0.2f, 0.3f, 0.4f, 1, 2, 3, 1, 0.5f, 0.6f, 0.7f, 0, 8, 9, 0, 0};
  for (std::uint32_t i = 0; i < kMaterialFloats; ++i) EXPECT_EQ(block.data()[i], expected[i]) << i;
}

TEST(MaterialBlock, MoreMaterialsThanAPageGoOnTheNextPage) {
  DrawPlan plan;
  for (std::uint32_t m = 0; m <= kPageMaterials; ++m) plan.batches.push_back(batch(m));
  Materials materials;
  MaterialBlock block;
  block.build(plan, materials.lookup());
  EXPECT_EQ(block.place(kPageMaterials), kPageMaterials);
  ASSERT_EQ(block.data().size(), 2 * kPageMaterials * kMaterialFloats);
  EXPECT_EQ(block.data()[kPageMaterials * kMaterialFloats], static_cast<float>(kPageMaterials));
}

}  // namespace
