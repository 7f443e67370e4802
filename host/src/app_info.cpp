#include "app_info.h"

#include "app_config.h"
#include "hmac_sha256.h"
#include "machine_id.h"

std::string device_id(const Os& os) {
  // Keyed by the machine id, as systemd advises for application-specific ids, so
  // the raw id never leaves the computer inside a record file.
  return hmac_sha256_hex(os, machine_secret(os), app_config::kIdentifier).substr(0, 32);
}

Json app_info(const Os& os) {
  return Json{{"device", device_id(os)}, {"version", app_config::kVersion}};
}
