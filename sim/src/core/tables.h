// The airframe table ("drone.json") and the test-field table ("course.json") as the
// simulation reads them. Positions on the ground are glm::vec2 holding (x, z).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

struct Spec {
  std::string name = "1종 무인멀티콥터";
  float mass = 27.0f;
  float span = 1.6f;
  uint32_t arms = 4;
  float prop = 0.76f;
  float max_tilt = 22.0f;
  float gps_tilt = 18.0f;
  float tilt_tau = 0.18f;
  float gps_speed = 5.0f;
  float gps_gain = 1.6f;
  float hold_gain = 0.9f;
  float climb = 2.0f;
  float descent = 3.0f;
  float vz_tau = 0.35f;
  float yaw_rate = 75.0f;
  float yaw_tau = 0.15f;
  float drag = 0.42f;
  float dead = 0.06f;
};

struct Pad {
  glm::vec2 at{0.0f};
  float size = 0.0f;
};

struct Fence {
  float z = 0.0f;
  float half = 0.0f;
  float h = 1.3f;
};

struct Perimeter {
  float h = 0.0f;
  float margin = 0.0f;
  float behind = 0.0f;
};

struct Circle {
  glm::vec2 center{0.0f};
  float r = 0.0f;
};

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
};

struct Field {
  glm::vec2 pilot{0.0f};
  Fence fence;
  std::map<std::string, Pad> pads;
  Circle circle;
  std::map<std::string, glm::vec2> points;
  Rect field;
  std::optional<Perimeter> perimeter;
};

// What the scene can build from a table: every course coordinate and length lies
// within this many metres of the field's origin (the view ends 1 km from the
// camera, and the fence posts, dashes and trees the scene lays along a course stay
// in the thousands), and an airframe has at most this many arms. A table beyond
// them counts as unreadable, like one with any other fault.
constexpr float kCourseReach = 1000.0f;
constexpr uint32_t kMostArms = 64;

// Both readers reject the whole text on any fault (no partial record); the error
// text, when asked for, says what was wrong and where.
std::optional<Spec> read_spec(std::string_view json, std::string* error = nullptr);
std::optional<Field> read_field(std::string_view json, std::string* error = nullptr);

const Pad* find_pad(const Field& field, std::string_view name);
