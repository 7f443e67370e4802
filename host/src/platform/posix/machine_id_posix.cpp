#include <unistd.h>

#include <utility>

#include "machine_id.h"

namespace {

// A machine id is 32 hexadecimal digits and a line break; room for a few more.
constexpr size_t kMaxMachineIdBytes = 256;

}  // namespace

std::string machine_secret(const Os& os) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    FileRead file = os.read_file(path, kMaxMachineIdBytes);
    if (!file.ok()) continue;
    std::string id = std::move(file.text);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) return id;
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}
