#include <glib.h>

#include "csp.h"
#include "json_text.h"
#include "shell.h"

extern const AssetTable kPageAssets;
#ifdef DRONE_TEST_HOOKS
extern const AssetTable kTestAssets;
#endif

namespace {

constexpr size_t kBridgeKeyBytes = 16;

// The page keeps the bridge's invoke function; a rejection carries the host's error
// text itself, so the page can show it as it is. The key stays inside this closure
// and goes with every call. Beside it the page finds the name of the GL renderer,
// which the web engine hides from WebGL, and whether what it stores outlasts the
// program: the web engine says nothing when it keeps storage in memory.
constexpr char kBridgeScriptStart[] = "(() => {\n  const key = '";
constexpr char kBridgeScriptMiddle[] = R"JS(';
  const channel = window.webkit.messageHandlers.droneHost;
  async function invoke(name, args) {
    const call = JSON.stringify({ key, name: String(name), args: args === undefined ? {} : args });
    const answer = JSON.parse(await channel.postMessage(call));
    if ('err' in answer) throw answer.err;
    return answer.ok;
  }
  Object.defineProperty(window, 'droneHost', { value: Object.freeze({ invoke, renderer: )JS";
constexpr char kBridgeScriptKeeps[] = ", keepsStorage: ";
constexpr char kBridgeScriptEnd[] = " }) });\n})();\n";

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

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

}  // namespace

std::optional<ShellContext> build_shell_context(const Os& os) {
  Result<std::string> key = os.random_bytes(kBridgeKeyBytes);
  if (!key.ok()) return std::nullopt;
  ShellContext shell;
  shell.bridge_key = hex(key.value());
  shell.tables.push_back(&kPageAssets);
#ifdef DRONE_TEST_HOOKS
  shell.tables.push_back(&kTestAssets);
#endif
  name_renderer(shell, "");
  return shell;
}

void name_renderer(ShellContext& shell, const std::string& renderer) {
  shell.bridge_script = kBridgeScriptStart + shell.bridge_key + kBridgeScriptMiddle + compact_json(renderer) +
                        kBridgeScriptKeeps + (shell.keeps_storage ? "true" : "false") + kBridgeScriptEnd;
  shell.policy = content_security_policy({sha256_source(shell.bridge_script)});
}
