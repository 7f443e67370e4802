// Any course text either reads or is refused; what reads was valid JSON, and the
// module starts with it and builds its scene, or stops for want of pad H.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "compiled_tables.h"
#include "started_module.h"
#include "tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Field> field = read_field(text, &error);
  if (!field) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!nlohmann::json::accept(text)) std::abort();
  for (const auto& [name, pad] : field->pads)
    if (find_pad(*field, name) != &pad) std::abort();
  const std::unique_ptr<App> app = started_module(compiled_drone_json(), text, &error);
  const bool has_h = find_pad(*field, "H") != nullptr;
  if (has_h != (app != nullptr)) std::abort();
  if (app && app->world.res<Field>().pads.size() != field->pads.size()) std::abort();
  if (!app && error != "no entry found for key") std::abort();
  return 0;
}
