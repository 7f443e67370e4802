#include <glib.h>

#include "csp.h"
#include "shell.h"

extern const AssetTable kPageAssets;
#ifdef DRONE_TEST_HOOKS
extern const AssetTable kTestAssets;
#endif

namespace {

// The page keeps the bridge's invoke function; a rejection carries the host's error
// text itself, so the page can show it as it is.
constexpr char kBridgeScript[] = R"JS((() => {
  const channel = window.webkit.messageHandlers.droneHost;
  async function invoke(name, args) {
    const call = JSON.stringify({ name: String(name), args: args === undefined ? {} : args });
    const answer = JSON.parse(await channel.postMessage(call));
    if ('err' in answer) throw answer.err;
    return answer.ok;
  }
  Object.defineProperty(window, 'droneHost', { value: Object.freeze({ invoke }) });
})();
)JS";

std::string sha256_source(const std::string& script) {
  guint8 digest[32];
  gsize length = sizeof digest;
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), script.size());
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

}  // namespace

ShellContext build_shell_context() {
  ShellContext shell;
  shell.tables.push_back(&kPageAssets);
#ifdef DRONE_TEST_HOOKS
  shell.tables.push_back(&kTestAssets);
#endif
  shell.bridge_script = kBridgeScript;
  shell.policy = content_security_policy({sha256_source(shell.bridge_script)});
  return shell;
}
