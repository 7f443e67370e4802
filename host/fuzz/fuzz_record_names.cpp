// Record names and relative paths as a page or a stored record may give them: a
// name the store accepts stays below the records folder, and the place a saved
// record gets is a name the store accepts back.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "json_text.h"
#include "record_names.h"
#include "relative_parts.h"
#include "unicode_text.h"

namespace {

const std::string kFolder = "/records";

// The parts a reader walks down below the folder, none of which leaves it.
void check_stays_below(const std::string& path) {
  fuzz_check(path.compare(0, kFolder.size() + 1, kFolder + "/") == 0, "a record path starts in the records folder");
  auto parts = plain_parts(path.substr(kFolder.size() + 1), "/");
  fuzz_check(parts.has_value(), "a record path has parts and no ..");
  fuzz_check(path.find(':') == std::string::npos, "a record path names no drive or stream");
}

void check_label(std::string_view text) {
  std::string label = label_part(text, 8);
  fuzz_check(is_utf8(label), "a label is UTF-8");
  size_t count = 0;
  for (size_t at = 0; at < label.size(); ++count) {
    std::int32_t c = next_code_point(label, at);
    fuzz_check(c == '-' || c == '_' || is_letter_or_digit(c), "a label holds letters, digits, - and _");
  }
  fuzz_check(count <= 8, "a label is at most n characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (Result<std::string> path = record_path(kFolder, text); path.ok()) check_stays_below(path.value());
  if (auto parts = plain_parts(text, "/\\")) {
    for (const std::string& part : *parts)
      fuzz_check(!part.empty() && part != "." && part != ".." && part.find_first_of("/\\") == std::string::npos,
                 "plain parts are plain");
  }
  check_label(text);
  if (std::optional<Json> document = parse_json(text); document && document->is_object()) {
    if (Result<RecordPlace> place = record_place(*document); place.ok()) {
      Result<std::string> path = record_path(kFolder, place.value().date_folder + "/" + place.value().file_name);
      fuzz_check(path.ok(), "a saved record's place is a record name");
      check_stays_below(path.value());
    }
  }
  return 0;
}
