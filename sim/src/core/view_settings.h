// View and guide settings that the command channel writes and the scene reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct CamView {
  std::string cam = "pilot";
  float zoom = 1.0f;  // pilot's-stand view only, kept within 1…4
  glm::vec3 aim{0.0f};
  float orbit = 0.0f;  // radians, chase view
};

struct Guides {
  std::optional<glm::vec4> ring;  // x, y, z, size
  uint32_t crumb_next = 0;
  // Far away, so that the first trail mark is placed at once.
  glm::vec3 last_crumb{1e6f};
  bool guide = true;
  bool clear_trail = false;
};

struct Sky {
  std::string name = "day";
};
