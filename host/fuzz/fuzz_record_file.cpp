// Whatever a learner or a sync tool leaves in the records folder, and whatever the
// page asks to save: the store lists, reads and saves it in a scratch home folder.
// A listed record opens by the name the listing gives, with the text on disk, and
// a saved record is on disk unchanged, opens by its name and is listed.
//
// Input: one byte n, n bytes of a file name (folders by "/") below the records
// folder, then the file's content.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "relative_parts.h"
#include "scratch.h"
#include "sessions.h"

namespace {

namespace fs = std::filesystem;

// Leaves the file when its name cannot be made in the records folder.
void plant(const std::string& records, const std::string& name, const std::string& content) {
  if (name.find('\0') != std::string::npos || !plain_parts(name, "/")) return;
  fs::path path = fs::path(records) / name;
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  std::ofstream(path, std::ios::binary) << content;
}

bool listed(const Json& list, const std::string& name) {
  for (const Json& summary : list)
    if (summary.value("file", "") == name) return true;
  return false;
}

void check_listing(const Os& os, const std::string& records) {
  Result<Json> list = sessions_list(os);
  fuzz_check(list.ok(), "a records folder lists");
  std::optional<Json> sent = parse_json(compact_json(list.value()));
  fuzz_check(sent && *sent == list.value(), "the listing reaches the page unchanged");
  for (const Json& summary : list.value()) {
    fuzz_check(summary.contains("file") && summary["file"].is_string(), "a summary names its file");
    const std::string& name = summary["file"].get_ref<const std::string&>();
    Result<std::string> text = session_read(os, name);
    fuzz_check(text.ok(), "a listed record opens by its name");
    fuzz_check(text.value() == slurp(records + "/" + name), "a listed record opens with its text");
  }
}

void check_save(Os& os, const std::string& records, const std::string& content) {
  Result<std::string> saved = session_save(os, content);
  if (!saved.ok()) return;
  fuzz_check(saved.value().compare(0, records.size() + 1, records + "/") == 0, "a record is saved in the records folder");
  fuzz_check(slurp(saved.value()) == content, "a record is saved unchanged");
  std::string name = saved.value().substr(records.size() + 1);
  Result<std::string> text = session_read(os, name);
  fuzz_check(text.ok() && text.value() == content, "a saved record opens with its text");
  Result<Json> list = sessions_list(os);
  fuzz_check(list.ok() && listed(list.value(), name), "a saved record is listed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchOs os;
  const std::string records = os.records();
  std::error_code ignored;
  fs::remove_all(os.root + "/home/Documents", ignored);
  fs::create_directories(records, ignored);

  std::string input(reinterpret_cast<const char*>(data), size);
  size_t name_size = input.empty() ? 0 : std::min<size_t>(static_cast<uint8_t>(input[0]), input.size() - 1);
  std::string name = input.substr(input.empty() ? 0 : 1, name_size);
  std::string content = input.substr(std::min(input.size(), 1 + name_size));
  plant(records, name, content);
  check_listing(os, records);
  check_save(os, records, content);
  check_listing(os, records);
  return 0;
}
