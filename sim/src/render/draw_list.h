#pragma once
// The frame's flat draw list: every visible Draw in the world once, then ordered
// and grouped so that entities sharing a mesh and a draw state go to the GPU as
// one instanced draw. The field paints hundreds of stripes, trail marks and trees
// from a handful of meshes and materials; drawing them one by one would cost
// hundreds of calls a frame.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "assets.h"
#include "culling.h"
#include "ecs.h"
#include "material_states.h"

struct DrawItem {
  Entity entity = kNoEntity;
  Handle<Mesh> mesh;
  Handle<Material> material;
  Handle<Material> stand_in;  // for the material's draw state, see material_states.h
  glm::mat4 world{1.0f};
  Sphere bounds;      // in world space
  float depth = 0;    // distance in front of the camera, along its view axis
  bool blend = false;
  bool casts_shadow = true;
};

// A run of the plan's order that shares one mesh and one draw state.
struct DrawBatch {
  Handle<Mesh> mesh;
  Handle<Material> material;  // the stand-in of the items' materials
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  bool blend = false;
};

struct DrawPlan {
  std::vector<std::uint32_t> order;  // indices into the item list
  std::vector<DrawBatch> batches;
};

// Every entity with Draw and GlobalTransform whose inherited visibility is on and
// whose handles name stored assets, written over `items` so that a frame reuses
// the last one's storage.
void collect_draws(World& world, const Assets& assets, MeshBoundsCache& bounds, MaterialStates& states,
                   const glm::mat4& camera_world, std::vector<DrawItem>& items);

// The camera pass: items inside the view, opaque ones first, grouped by draw
// state and mesh with the groups front to back (nearer groups fill the depth buffer
// first, so hidden fragments are rejected early), then blended ones back to front
// so that they composite correctly. A blended item is batched with earlier ones of
// its mesh and draw state when it shares no pixel with anything drawn between.
DrawPlan plan_camera_pass(const std::vector<DrawItem>& items, const glm::mat4& view_projection);

struct ShadowCaster {
  std::uint32_t item = 0;
  std::uint32_t cascade = 0;
};
struct ShadowBatch {
  Handle<Mesh> mesh;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};
struct ShadowPlan {
  std::vector<ShadowCaster> casters;
  std::vector<ShadowBatch> batches;
};

// The shadow pass: every caster inside each cascade's volume; all cascades live in
// one map, so a mesh is drawn once for all of them whatever its material. Items
// flagged in `skip` (drawn another way, see static_casters.h) are left out.
ShadowPlan plan_shadow_pass(const std::vector<DrawItem>& items,
                            const std::vector<glm::mat4>& cascade_view_projections,
                            const std::vector<bool>& skip = {});
