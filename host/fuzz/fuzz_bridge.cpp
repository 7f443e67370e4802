// Messages as the page's bridge script sends them, through the call reader and the
// command table into the real store in a scratch home folder: every call the reader
// takes is answered exactly once, with a value that reaches the page unchanged, and
// nothing is written outside the records folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "bridge_call.h"
#include "commands.h"
#include "fuzz_check.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr char kKey[] = "k";

// Every file below `folder` lies inside the records folder.
void check_nothing_written_elsewhere(const ScratchOs& os) {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(os.root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored)) continue;
    std::string path = it->path().string();
    fuzz_check(path.compare(0, os.records().size() + 1, os.records() + "/") == 0, "only the records folder is written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchOs os;
  std::error_code ignored;
  fs::remove_all(os.root + "/home/Documents", ignored);
  os.opened.clear();
  // No thread: the settings are answered at once from what is on disk, as when the
  // server gives nothing.
  HostContext host{os, "http://127.0.0.1:9", [](std::function<void()>) {
                     throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                   }};

  std::string_view message(reinterpret_cast<const char*>(data), size);
  Result<Call> call = read_call(message, kKey);
  if (!call.ok()) return 0;
  int replies = 0;
  bool taken = dispatch_command(host, call.value(), [&replies](Result<Json> answer) {
    ++replies;
    // As the window's side of the bridge sends it.
    Json wrapped = answer.ok() ? Json{{"ok", answer.value()}} : Json{{"err", answer.error()}};
    std::optional<Json> sent = parse_json(compact_json(wrapped));
    fuzz_check(sent && *sent == wrapped, "an answer reaches the page unchanged");
  });
  fuzz_check(replies == (taken ? 1 : 0), "a taken call is answered once");
  check_nothing_written_elsewhere(os);
  return 0;
}
