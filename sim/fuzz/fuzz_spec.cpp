// Any airframe text either reads or is refused; what reads was valid JSON, can be
// summarised for the page, and the module starts, builds its scene and flies with it,
// armed, for a few seconds with the page's sticks, keeping a finite state.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "compiled_tables.h"
#include "started_module.h"
#include "state_text.h"
#include "tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Spec> spec = read_spec(text, &error);
  if (!spec) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!nlohmann::json::accept(text)) std::abort();
  if (!nlohmann::json::accept(ready_summary(*spec))) std::abort();
  const std::unique_ptr<App> app = started_module(text, compiled_course_json(), &error);
  if (!app || app->world.res<FlightState>().spec.name != spec->name) std::abort();
  app->world.res_mut<FlightState>().armed = true;
  for (int i = 0; i < 180; ++i) app->update(1.0 / 60);
  const FlightState& flown = app->world.res<FlightState>();
  for (float v : {flown.pos.x, flown.pos.y, flown.pos.z, flown.vel.x, flown.vel.y, flown.vel.z, flown.yaw,
                  flown.pitch, flown.roll})
    if (!std::isfinite(v)) std::abort();
  return 0;
}
