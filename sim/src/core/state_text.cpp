#include "state_text.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "json_number.h"

namespace {

// Radians to the degrees the page shows, in single precision like every other
// number of the module.
constexpr float kRadToDeg = 57.29578f;

// A compact JSON object, members in the order written: the callers write them in
// byte order, as the page's records have them. Numbers are the single-precision
// values widened to double and written as the page's own JSON would write them,
// straight into the text, so a record costs one allocation.
class ObjectText {
 public:
  explicit ObjectText(std::size_t room) {
    text_.reserve(room);
    text_ += '{';
  }
  // A member whose value is JSON text already.
  ObjectText& raw(std::string_view key, std::string_view value) {
    start(key);
    text_.append(value);
    return *this;
  }
  ObjectText& number(std::string_view key, float value) {
    start(key);
    append_json_number(text_, static_cast<double>(value));
    return *this;
  }
  ObjectText& flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
  // A JSON array of two numbers.
  ObjectText& pair(std::string_view key, float first, float second) {
    start(key);
    text_ += '[';
    append_json_number(text_, static_cast<double>(first));
    text_ += ',';
    append_json_number(text_, static_cast<double>(second));
    text_ += ']';
    return *this;
  }
  std::string close() {
    text_ += '}';
    return std::move(text_);
  }

 private:
  void start(std::string_view key) {
    text_.append(text_.size() == 1 ? "\"" : ",\"").append(key).append("\":");
  }
  std::string text_;
};

// Replacing bad UTF-8 keeps the dump from throwing across the bridge.
std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string state_text(const FlightState& s) {
  const glm::vec3 w = wind_now(s);
  // Room for every number at its longest.
  return ObjectText(512)
      .flag("armed", s.armed)
      .number("hard", s.hard)
      .flag("landed", s.landed)
      .raw("mode", s.atti ? "\"atti\"" : "\"gps\"")
      .number("pitch", s.pitch * kRadToDeg)
      .number("roll", s.roll * kRadToDeg)
      .number("spin", s.spin)
      .number("t", s.t)
      .number("vx", s.vel.x)
      .number("vy", s.vel.y)
      .number("vz", s.vel.z)
      .pair("wind", w.x, w.z)
      .number("x", s.pos.x)
      .number("y", s.pos.y)
      .number("yaw", s.yaw * kRadToDeg)
      .number("z", s.pos.z)
      .close();
}

std::string ready_summary(const Spec& spec) {
  const std::string airframe = ObjectText(256)
                                   .number("climb", spec.climb)
                                   .number("descent", spec.descent)
                                   .number("drag", spec.drag)
                                   .number("gps_speed", spec.gps_speed)
                                   .number("max_tilt", spec.max_tilt)
                                   .raw("name", quoted(spec.name))
                                   .number("span", spec.span)
                                   .number("yaw_rate", spec.yaw_rate)
                                   .close();
  return ObjectText(airframe.size() + 10).raw("spec", airframe).close();
}

bool publish_due(FlightState& s, float frame_dt) {
  s.pub_timer += frame_dt;
  if (s.pub_timer < kPublishInterval) return false;
  s.pub_timer = 0.0f;
  return true;
}
