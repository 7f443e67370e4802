/*
 * Reads the airframe and course tables from JSON text into Spec and Field records. parse_json_tree
 * first builds the tree, then read_record matches an object's keys against a list of Members. Each
 * Member binds a key to a ValueReader lambda that writes into one field of the record being
 * filled. The lambdas hold references to those fields and are used only during the read call that
 * builds them. One Reading carries the first fault, prefixed with the dotted key path, such as
 * "pads.H.size: ...". finish turns the outcome into the record or copies that message to the
 * caller.
 */
#include "tables.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "json_tree.h"

namespace {

// Collects the first fault with the path of keys that leads to it.
class Reading {
 public:
  // Returning false lets every reader end with return reading.fail(...).
  bool fail(const std::string& message) {
    if (error_.empty()) error_ = path_.empty() ? message : path_ + ": " + message;
    return false;
  }
  bool wrong_type(const JsonNode& node, std::string_view expected) {
    return fail("invalid type: " + std::string(json_kind_name(node.kind)) + ", expected " +
                std::string(expected));
  }
  // Runs read with the key added to the path of any fault it reports.
  bool within(const std::string& key, const std::function<bool()>& read) {
    // The path is cut back after read whether it succeeded or not, so siblings do not inherit it.
    // For example, "pads" plus "H" gives "pads.H".
    const std::size_t length = path_.size();
    path_ += path_.empty() ? key : "." + key;
    const bool ok = read();
    path_.resize(length);
    return ok;
  }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

using ValueReader = std::function<bool(const JsonNode&, Reading&)>;

// A required key that is absent is a fault. An optional one leaves its field as it was before the
// read.
struct Member {
  const char* key;
  bool required;
  ValueReader read;
};

// Unknown keys are skipped whatever they hold; a known key written twice is a fault
// because nobody can tell which of the two the author meant.
bool read_record(const JsonNode& node, Reading& reading, std::initializer_list<Member> members) {
  if (node.kind != JsonNode::Kind::Object) return reading.wrong_type(node, "object");
  std::vector<bool> seen(members.size(), false);
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    const std::string& key = node.keys[i];
    // Each key is matched by a linear search over the members, and m equal to the member count
    // means an unknown key.
    std::size_t m = 0;
    for (const Member& member : members) {
      if (key == member.key) break;
      ++m;
    }
    if (m == members.size()) continue;
    if (seen[m]) return reading.fail("duplicate field `" + key + "`");
    seen[m] = true;
    const Member& member = members.begin()[m];
    // Reading stops at the first member whose value fails.
    if (!reading.within(key, [&] { return member.read(node.items[i], reading); })) return false;
  }
  // Missing keys are checked only after every written key has been read, so a bad value earlier in
  // the text is reported before a missing field.
  std::size_t m = 0;
  for (const Member& member : members) {
    if (member.required && !seen[m]) return reading.fail("missing field `" + std::string(member.key) + "`");
    ++m;
  }
  return true;
}

// Numbers are kept as 32-bit floats; one beyond their range would be infinite,
// which nothing can fly or draw.
constexpr float kFloatReach = std::numeric_limits<float>::max();

bool read_number(const JsonNode& node, Reading& reading, float reach, float& out) {
  if (!node.is_number()) return reading.wrong_type(node, "a number");
  // The negated comparison also fails a NaN. With the float reach, 1e39 fails and 3e38 passes.
  // Integer kinds are checked through their widened double.
  if (!(std::fabs(node.number) <= reach)) {
    std::ostringstream range;
    range << "expected a number from " << -reach << " to " << reach;
    return reading.fail(range.str());
  }
  // The double rounds to the nearest float, so 0.1 is stored as the float closest to it.
  out = static_cast<float>(node.number);
  return true;
}

ValueReader number_into(float& out, float reach = kFloatReach) {
  return [&out, reach](const JsonNode& node, Reading& reading) { return read_number(node, reading, reach, out); };
}

// Course numbers are metres within the reach the scene can build.
ValueReader metres_into(float& out) { return number_into(out, kCourseReach); }

ValueReader arms_into(uint32_t& out) {
  return [&out](const JsonNode& node, Reading& reading) {
    // Only a plain non-negative integer passes: 4 reads, while 4.0 (Float) and -1 (Integer) fail.
    // The exact unsigned value is compared, so a huge count cannot round under the limit.
    if (node.kind != JsonNode::Kind::Unsigned || node.unsigned_value > kMostArms)
      return reading.fail("expected a whole number from 0 to " + std::to_string(kMostArms));
    out = static_cast<uint32_t>(node.unsigned_value);
    return true;
  };
}

ValueReader text_into(std::string& out) {
  return [&out](const JsonNode& node, Reading& reading) {
    if (node.kind != JsonNode::Kind::String) return reading.wrong_type(node, "a string");
    out = node.text;
    return true;
  };
}

// The path gets no index, so a fault in either element is reported under the array's own key.
bool read_position(const JsonNode& node, Reading& reading, glm::vec2& out) {
  if (node.kind != JsonNode::Kind::Array) return reading.wrong_type(node, "[x, z]");
  if (node.items.size() != 2) return reading.fail("expected [x, z], two numbers");
  for (int i = 0; i < 2; ++i)
    if (!read_number(node.items[i], reading, kCourseReach, out[i])) return false;
  return true;
}

// Binds a reader of a sub-record to the place it fills.
template <typename T>
ValueReader into(T& out, bool (*read)(const JsonNode&, Reading&, T&)) {
  return [&out, read](const JsonNode& node, Reading& reading) { return read(node, reading, out); };
}

// A name given twice keeps its later entry, as a plain name map would.
template <typename T>
ValueReader map_into(std::map<std::string, T>& out, bool (*read_entry)(const JsonNode&, Reading&, T&)) {
  // Each entry is read into a fresh default T and stored only once it reads in full.
  return [&out, read_entry](const JsonNode& node, Reading& reading) {
    if (node.kind != JsonNode::Kind::Object) return reading.wrong_type(node, "object");
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      T entry{};
      const bool ok = reading.within(node.keys[i], [&] { return read_entry(node.items[i], reading, entry); });
      if (!ok) return false;
      out[node.keys[i]] = entry;
    }
    return true;
  };
}

bool read_pad(const JsonNode& node, Reading& reading, Pad& pad) {
  return read_record(node, reading, {
      {"at", true, into(pad.at, read_position)},
      {"size", true, metres_into(pad.size)},
  });
}

// "h" is optional, so an absent value keeps whatever fence.h held before.
bool read_fence(const JsonNode& node, Reading& reading, Fence& fence) {
  return read_record(node, reading, {
      {"z", true, metres_into(fence.z)},
      {"half", true, metres_into(fence.half)},
      {"h", false, metres_into(fence.h)},
  });
}

bool read_circle(const JsonNode& node, Reading& reading, Circle& circle) {
  return read_record(node, reading, {
      {"center", true, into(circle.center, read_position)},
      {"r", true, metres_into(circle.r)},
  });
}

bool read_rect(const JsonNode& node, Reading& reading, Rect& rect) {
  return read_record(node, reading, {
      {"min", true, into(rect.min, read_position)},
      {"max", true, into(rect.max, read_position)},
  });
}

// The only key that may be null: null, like absence, means no perimeter fence.
ValueReader perimeter_into(std::optional<Perimeter>& out) {
  return [&out](const JsonNode& node, Reading& reading) {
    // A null clears any perimeter, while an absent key leaves field.perimeter as it was.
    if (node.kind == JsonNode::Kind::Null) {
      out.reset();
      return true;
    }
    Perimeter perimeter;
    if (!read_record(node, reading, {
            {"h", true, metres_into(perimeter.h)},
            {"margin", true, metres_into(perimeter.margin)},
            {"behind", true, metres_into(perimeter.behind)},
        }))
      return false;
    // The perimeter is assigned only after all three keys read, so a failing object leaves out
    // untouched.
    out = perimeter;
    return true;
  };
}

// On failure the Reading's message is copied out only when the caller asked for it.
template <typename T>
std::optional<T> finish(bool ok, T&& value, const Reading& reading, std::string* error) {
  if (ok) return std::move(value);
  if (error) *error = reading.error();
  return std::nullopt;
}

}  // namespace

std::optional<Spec> read_spec(std::string_view json, std::string* error) {
  const std::optional<JsonNode> root = parse_json_tree(json, error);
  // A parse failure has already written its message through error.
  if (!root) return std::nullopt;
  Spec spec;
  Reading reading;
  // Every key is optional, so "{}" reads as a Spec holding only its default values.
  const bool ok = read_record(*root, reading, {
      {"name", false, text_into(spec.name)},
      {"mass", false, number_into(spec.mass)},
      {"span", false, number_into(spec.span)},
      {"arms", false, arms_into(spec.arms)},
      {"prop", false, number_into(spec.prop)},
      {"max_tilt", false, number_into(spec.max_tilt)},
      {"gps_tilt", false, number_into(spec.gps_tilt)},
      {"tilt_tau", false, number_into(spec.tilt_tau)},
      {"gps_speed", false, number_into(spec.gps_speed)},
      {"gps_gain", false, number_into(spec.gps_gain)},
      {"hold_gain", false, number_into(spec.hold_gain)},
      {"climb", false, number_into(spec.climb)},
      {"descent", false, number_into(spec.descent)},
      {"vz_tau", false, number_into(spec.vz_tau)},
      {"yaw_rate", false, number_into(spec.yaw_rate)},
      {"yaw_tau", false, number_into(spec.yaw_tau)},
      {"drag", false, number_into(spec.drag)},
      {"dead", false, number_into(spec.dead)},
  });
  return finish(ok, std::move(spec), reading, error);
}

std::optional<Field> read_field(std::string_view json, std::string* error) {
  const std::optional<JsonNode> root = parse_json_tree(json, error);
  if (!root) return std::nullopt;
  Field field;
  Reading reading;
  // All keys but "perimeter" are required.
  const bool ok = read_record(*root, reading, {
      {"pilot", true, into(field.pilot, read_position)},
      {"fence", true, into(field.fence, read_fence)},
      {"pads", true, map_into(field.pads, read_pad)},
      {"circle", true, into(field.circle, read_circle)},
      {"points", true, map_into(field.points, read_position)},
      {"field", true, into(field.field, read_rect)},
      {"perimeter", false, perimeter_into(field.perimeter)},
  });
  return finish(ok, std::move(field), reading, error);
}

// Returns a pointer into field.pads, valid while that map is unchanged, or nullptr when no pad has
// that name.
const Pad* find_pad(const Field& field, std::string_view name) {
  const auto it = field.pads.find(std::string(name));
  return it == field.pads.end() ? nullptr : &it->second;
}
