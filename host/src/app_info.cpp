#include "app_info.h"

#include <glib.h>
#include <unistd.h>

#include "app_config.h"

namespace {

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

}  // namespace

std::string device_id(const Os& os) {
  // Keyed by the machine id, as systemd advises for application-specific ids, so
  // the raw id never leaves the computer inside a record file.
  std::string secret = machine_secret(os);
  gchar* digest = g_compute_hmac_for_string(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(secret.data()),
                                            secret.size(), app_config::kIdentifier, -1);
  std::string id(digest, 32);
  g_free(digest);
  return id;
}

Json app_info(const Os& os) {
  return Json{{"device", device_id(os)}, {"version", app_config::kVersion}};
}
