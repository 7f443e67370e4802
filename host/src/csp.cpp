/*
 * Builds the policy text from a fixed table of directives, each written as its name and its
 * sources joined by a space; the caller's script hashes are appended to script-src after its fixed
 * sources.
 */
#include "csp.h"

#include "app_config.h"

std::string content_security_policy(const std::vector<std::string>& script_hashes) {
  std::string script_src = "'self' 'wasm-unsafe-eval'";
  for (const std::string& hash : script_hashes) script_src += " " + hash;
  const std::pair<const char*, std::string> directives[] = {
      {"default-src", "'self'"},
      {"script-src", script_src},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' data: blob:"},
      {"media-src", "'self' data: blob:"},
      {"connect-src", std::string("'self' ipc: ") + app_config::kAdminOrigin + " " + app_config::kAdminCdnOrigin},
      {"worker-src", "'self' blob:"},
  };
  std::string policy;
  for (const auto& [name, sources] : directives) {
    // No separator comes before the first directive, so the text never starts or ends with "; ".
    if (!policy.empty()) policy += "; ";
    policy += std::string(name) + " " + sources;
  }
  return policy;
}
