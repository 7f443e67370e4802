// Colours from the scene's colour texts, and the two material makers.
#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "assets.h"

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (any number of leading '#') as sRGB
// with alpha; anything else is a neutral grey so a typo shows instead of failing.
glm::vec4 hex_color(std::string_view text);

glm::vec4 srgb_to_linear(glm::vec4 srgb);

Handle<Material> hex_mat(Assets& assets, std::string_view color, float roughness);

// A small light that glows: emission four times its linear colour.
Handle<Material> glow_mat(Assets& assets, std::string_view color);
