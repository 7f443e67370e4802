// Lines of page commands, each followed by a few flight steps: nothing the page can
// send may crash the module, and the state text must stay valid JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "compiled_tables.h"
#include "state_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Field field = *read_field(compiled_course_json());
  FlightState flight = initial_flight_state(Spec{}, *find_pad(field, "H"));
  CamView view;
  Guides guides;
  Sky sky;
  CommandTargets targets{flight, view, guides, sky, field};

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const StickInput sticks{0.6f, 0.3f, -0.4f, 0.8f};
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    apply_command(rest.substr(0, end), targets);
    for (int i = 0; i < 4; ++i) flight_step(flight, sticks, 1.0f / 120.0f);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  if (!nlohmann::json::accept(state_text(flight))) std::abort();
  // Negated, so that a NaN zoom fails the range check too.
  if (!(view.zoom >= 1.0f && view.zoom <= 4.0f)) std::abort();
  return 0;
}
