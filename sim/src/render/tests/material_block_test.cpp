#include "material_block.h"

#include <gtest/gtest.h>

#include <map>

#include "material_params.h"
#include "versioned_cache.h"

namespace {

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

TEST(MaterialBlock, EachMaterialAtItsIndexPagesBeyondTheFirstAfterIt) {
  Materials materials;
  MaterialBlock block;
  block.build(kPageMaterials + 2, materials.lookup());
  EXPECT_EQ(materials.asked, static_cast<int>(kPageMaterials + 2));
  ASSERT_EQ(block.data().size(), 2 * kPageMaterials * kMaterialFloats);
  EXPECT_EQ(block.used_floats(), (kPageMaterials + 2) * kMaterialFloats);
  for (std::uint32_t m : {0u, 7u, kPageMaterials + 1}) {
    EXPECT_EQ(block.data()[(material_page(Handle<Material>{m}) * kPageMaterials + material_place(Handle<Material>{m})) *
                           kMaterialFloats],
              static_cast<float>(m));
  }

  // Fewer materials leave no stale values behind them.
  block.build(3, materials.lookup());
  ASSERT_EQ(block.data().size(), kPageMaterials * kMaterialFloats);
  EXPECT_EQ(block.used_floats(), 3 * kMaterialFloats);
  EXPECT_EQ(block.data()[3 * kMaterialFloats], 0.0f);
}

// The rotor discs' alpha is written into the store as the spin changes: what the
// shader takes follows the write, and is worked out again only then.
TEST(MaterialBlock, ParamsAreDerivedAnewOnlyWhenTheStoreEntryIsWritten) {
  Store<Material> store;
  const Handle<Material> disc = store.add(Material{});
  VersionedCache<Material, MaterialParams> cache;
  int derived = 0;
  auto params = [&]() -> const MaterialParams& {
    return cache.get(store, disc, [&](const Material& in, MaterialParams& out) {
      ++derived;
      out = material_params(in);
    });
  };
  params();
  params();
  EXPECT_EQ(derived, 1);
  store.get_mut(disc).base_color.a = 0.35f;
  EXPECT_FLOAT_EQ(params().base_color.a, 0.35f);
  EXPECT_EQ(derived, 2);
}

TEST(MaterialBlock, WritesTheValuesAsTheShaderReadsThem) {
  MaterialParams m;
  m.base_color = {0.1f, 0.2f, 0.3f, 0.4f};
  m.emissive = {1, 2, 3};
  m.unlit = true;
  m.pbr = {0.5f, 0.6f, 0.7f};
  m.fog = false;
  m.uv_scale = {8, 9};
  MaterialBlock block;
  block.build(1, [&](Handle<Material>) -> const MaterialParams& { return m; });
  const float expected[kMaterialFloats] = {0.1f, 0.2f, 0.3f, 0.4f, 1, 2, 3, 1, 0.5f, 0.6f, 0.7f, 0, 8, 9, 0, 0};
  for (std::uint32_t i = 0; i < kMaterialFloats; ++i) EXPECT_EQ(block.data()[i], expected[i]) << i;
}

}  // namespace
