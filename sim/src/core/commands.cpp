/*
 * Applies command lines from the page, written as "verb:argument", to the flight state, camera
 * view, guides and sky held in CommandTargets. Each command returns a kTouched flag for the target
 * it changed, or 0 when it was ignored. Numeric arguments are comma-separated. Each piece is
 * trimmed of Unicode white space and must match a strict decimal grammar before strtof reads it.
 * Pieces that do not match are dropped.
 */
#include "commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // tolower gets an unsigned char, so bytes above 127 do not pass a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The decimal grammar the page's numbers are written in. Anything else (hex, "1e",
// a lone ".", trailing text) is not a number, which the C library alone would not
// refuse.
bool is_decimal(std::string_view s) {
  std::size_t i = 0;
  // Only one sign is allowed, and it is taken before the inf/nan check, so "-inf" is accepted
  // while "--1" is not.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::string_view rest = s.substr(i);
  if (equals_ignoring_case(rest, "inf") || equals_ignoring_case(rest, "infinity") ||
      equals_ignoring_case(rest, "nan"))
    return true;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // This refuses ".", "+" and "e5", which have no mantissa digits.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    // "1e" and "1e+" are refused here.
    if (exponent_digits == 0) return false;
  }
  // Any text left over, such as the "x1" in "0x1", makes the whole piece not a number.
  return i == s.size();
}

std::optional<float> read_float(std::string_view s) {
  if (!is_decimal(s)) return std::nullopt;
  // strtof rounds the decimal straight to single precision (no double rounding).
  const std::string text(s);
  // Past this check strtof always consumes the whole text; a value too large, such as "1e999",
  // becomes infinity.
  return std::strtof(text.c_str(), nullptr);
}

// Length of the Unicode white-space character that starts (or, with at_end, ends)
// s, 0 when there is none. Pasted numbers can carry no-break or ideographic spaces.
std::size_t white_space_length(std::string_view s, bool at_end) {
  static constexpr std::string_view kSpaces[] = {
      " ", "\t", "\n", "\v", "\f", "\r",
      "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
      "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
      "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80",
  };
  for (std::string_view space : kSpaces) {
    // Entries longer than the text are skipped, so substr never goes out of range.
    if (space.size() > s.size()) continue;
    const std::string_view edge = at_end ? s.substr(s.size() - space.size()) : s.substr(0, space.size());
    if (edge == space) return space.size();
  }
  return 0;
}

// Leading white space is removed first, then trailing; text that is all white space trims to
// empty.
std::string_view trim(std::string_view s) {
  while (std::size_t n = white_space_length(s, false)) s.remove_prefix(n);
  while (std::size_t n = white_space_length(s, true)) s.remove_suffix(n);
  return s;
}

// Puts the craft at rest: all motion, attitude tilt and any hold target are cleared.
void place(FlightState& s, glm::vec3 at, float heading_rad) {
  s.pos = at;
  s.yaw = heading_rad;
  s.vel = glm::vec3(0.0f);
  s.yaw_vel = 0.0f;
  s.pitch = 0.0f;
  s.roll = 0.0f;
  s.hard = 0.0f;
  s.hold.reset();
}

// The argument is a pad name or "x,z[,heading in degrees]". Numbers that are missing keep the
// coordinates of pad H, or of the origin when there is no pad H. For example, "reset:3,4" places
// the craft at (3, 0, 4) with heading 0, landed and disarmed.
unsigned reset_on_ground(std::string_view arg, CommandTargets& c) {
  const Pad* h = find_pad(c.field, "H");
  const glm::vec2 home = h ? h->at : glm::vec2(0.0f);
  glm::vec2 at = home;
  float heading = 0.0f;
  // A pad name is tried first, so a pad whose name reads as a number wins over the coordinates.
  if (const Pad* pad = find_pad(c.field, arg)) {
    at = pad->at;
  } else {
    const std::vector<float> n = parse_nums(arg);
    if (n.size() >= 1) at.x = n[0];
    if (n.size() >= 2) at.y = n[1];
    if (n.size() >= 3) heading = n[2] * kDegToRad;
  }
  FlightState& s = c.flight;
  place(s, glm::vec3(at.x, 0.0f, at.y), heading);
  s.spin = 0.0f;
  s.armed = false;
  s.landed = true;
  return kTouchedFlight;
}

unsigned place_armed(std::string_view arg, CommandTargets& c) {
  const std::vector<float> n = parse_nums(arg);
  // With fewer than three numbers, "pos" is ignored and touches nothing.
  if (n.size() < 3) return 0;
  FlightState& s = c.flight;
  place(s, glm::vec3(n[0], n[1], n[2]), n.size() >= 4 ? n[3] * kDegToRad : 0.0f);
  s.spin = 0.6f;
  s.armed = true;
  // A height at or below 0 counts as on the ground.
  s.landed = n[1] <= 0.0f;
  return kTouchedFlight;
}

// The factor multiplies the current zoom, and the result is clamped to [1, 4]. For example, 1.5 ×
// 2 = 3, and 3 × 2 = 6 is clamped to 4. An unreadable factor reads as 1 and changes nothing, while
// a factor of exactly 0 resets the zoom to 1.
unsigned zoom(std::string_view arg, CamView& view) {
  // NaN passes through the clamp; taken as an unreadable factor, it leaves the zoom.
  const float f = read_float(arg).value_or(1.0f);
  if (std::isnan(f)) return kTouchedView;
  view.zoom = f == 0.0f ? 1.0f : std::clamp(view.zoom * f, 1.0f, 4.0f);
  return kTouchedView;
}

}  // namespace

std::vector<float> parse_nums(std::string_view arg) {
  std::vector<float> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = arg.find(',', start);
    // The last piece runs to the end of the argument.
    const std::string_view piece = arg.substr(start, comma == std::string_view::npos ? arg.npos : comma - start);
    // Pieces that fail to read are dropped without a placeholder, so "1,x,3" gives {1, 3} and
    // later values shift position.
    if (const std::optional<float> n = read_float(trim(piece))) numbers.push_back(*n);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return numbers;
}

unsigned apply_command(std::string_view command, CommandTargets& c) {
  // The text is split at the first colon only, so the argument may itself contain colons. With no
  // colon, the whole text is the verb and the argument is empty.
  const std::size_t colon = command.find(':');
  const std::string_view verb = command.substr(0, colon);
  const std::string_view arg = colon == std::string_view::npos ? std::string_view() : command.substr(colon + 1);
  FlightState& s = c.flight;

  if (verb == "arm") {
    // Any argument other than exactly "1" disarms, in the air as well as on the ground.
    if (arg != "1") {
      s.armed = false;
      return kTouchedFlight;
    }
    // Arming is a ground action; in the air the request is ignored.
    if (!s.landed) return 0;
    s.armed = true;
    return kTouchedFlight;
  }
  if (verb == "mode") {
    // Any argument other than "atti" clears attitude mode. The hold is dropped so that the new
    // mode does not carry the old hold target over.
    s.atti = arg == "atti";
    s.hold.reset();
    return kTouchedFlight;
  }
  if (verb == "reset") return reset_on_ground(arg, c);
  if (verb == "pos") return place_armed(arg, c);
  if (verb == "wind") {
    const std::vector<float> n = parse_nums(arg);
    // Missing values read as 0, so a bare "wind" clears both the wind and the gust.
    auto nth = [&n](std::size_t i) { return i < n.size() ? n[i] : 0.0f; };
    s.wind = glm::vec2(nth(0), nth(1));
    s.gust = nth(2);
    return kTouchedFlight;
  }
  if (verb == "cam") {
    c.view.cam = std::string(arg);
    return kTouchedView;
  }
  if (verb == "guide") {
    c.guides.guide = arg == "1";
    return kTouchedGuides;
  }
  if (verb == "ring") {
    const std::vector<float> n = parse_nums(arg);
    // At least three numbers set the ring, and the fourth value defaults to 1. Anything less
    // removes the ring.
    if (n.size() >= 3)
      c.guides.ring = glm::vec4(n[0], n[1], n[2], n.size() >= 4 ? n[3] : 1.0f);
    else
      c.guides.ring.reset();
    return kTouchedGuides;
  }
  if (verb == "trail") {
    // Only a request flag is raised; nothing is cleared here.
    c.guides.clear_trail = true;
    return kTouchedGuides;
  }
  if (verb == "sky") {
    c.sky.name = std::string(arg);
    return kTouchedSky;
  }
  if (verb == "zoom") return zoom(arg, c.view);
  // Unknown verbs touch nothing and report 0.
  return 0;
}
