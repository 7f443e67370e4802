// Any course text either reads or is refused; what reads was valid JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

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
  return 0;
}
