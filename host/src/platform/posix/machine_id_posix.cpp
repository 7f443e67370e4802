#include <unistd.h>

#include "machine_id.h"

std::string machine_secret(const Os& os) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    auto text = os.read_file(path);
    if (!text.ok()) continue;
    std::string id = text.value();
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) return id;
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return host;
}
