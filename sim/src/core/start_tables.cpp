#include "start_tables.h"

#include "compiled_tables.h"

namespace {

// A page text that does not read is replaced silently: the shipped table is always a
// sensible airframe and field, and a learner cannot act on a console message.
template <typename Record>
std::optional<Record> page_or_compiled(std::optional<Record> (*read)(std::string_view, std::string*),
                                       std::string_view page_text, std::string_view compiled,
                                       const char* file, std::string* error) {
  if (std::optional<Record> record = read(page_text, nullptr)) return record;
  std::string reason;
  if (std::optional<Record> record = read(compiled, &reason)) return record;
  if (error) *error = std::string(file) + ": " + reason;
  return std::nullopt;
}

}  // namespace

std::optional<StartTables> start_tables(std::string_view spec_text, std::string_view course_text,
                                        std::string* error) {
  std::optional<Spec> spec =
      page_or_compiled<Spec>(read_spec, spec_text, compiled_drone_json(), "drone.json", error);
  if (!spec) return std::nullopt;
  std::optional<Field> field =
      page_or_compiled<Field>(read_field, course_text, compiled_course_json(), "course.json", error);
  if (!field) return std::nullopt;
  const Pad* take_off = find_pad(*field, "H");
  if (!take_off) {
    if (error) *error = "no entry found for key";
    return std::nullopt;
  }
  const Pad pad = *take_off;
  return StartTables{std::move(*spec), std::move(*field), pad};
}
