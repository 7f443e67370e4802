// Practice guides the real test does not have: the pulsing target ring, the drop
// line with its foot ring under a flying airframe, and the trail of marks.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "components.h"
#include "view_settings.h"

constexpr std::uint32_t kCrumbs = 240;

// What one frame's trail bookkeeping decided.
struct TrailStep {
  bool cleared = false;                // hide every mark this frame
  std::optional<std::uint32_t> filled; // the slot that takes a mark at the airframe
};

// Consumes clear_trail and places a mark every 0.4 m of flight, reusing the
// oldest slot of the ring buffer.
TrailStep advance_trail(Guides& guides, glm::vec3 pos, bool landed);

// The ring's placement at `elapsed` seconds: it breathes by 4% and never sinks
// below 0.15 m so it stays visible over the ground.
Transform ring_transform(const glm::vec4& ring, double elapsed);

// Step 19 of building the scene.
void build_guides(World& world, Assets& assets);

void update_guides(World& world, const SystemRun& run);
