// What stands around the field for a sense of distance and scale: hills on the
// horizon, the field office with parked cars, and rows of trees.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "components.h"
#include "tables.h"

struct TreePlace {
  glm::vec2 at;  // (x, z)
  float s;       // crown size
};

// Trees along both sides and behind the far end, from one random sequence, so
// every run plants the same trees.
std::vector<TreePlace> tree_places(const Rect& field);

// Where the field office stands: left of the field, near the pilot's end.
glm::vec2 office_place(const Rect& field);

// Hills, the office and the cars.
void build_surroundings(World& world, Assets& assets, const Field& field);
void build_trees(World& world, Assets& assets, const Field& field);
