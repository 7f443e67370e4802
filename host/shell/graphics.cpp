// Without a GPU the web engine composites its layers on the software GL
// rasteriser as well, and the page's first frame waits while that rasteriser
// compiles the compositor's and painter's shaders: well over a second on a school
// laptop. Painting the page straight into memory shows it far sooner there, and the
// 3D view still draws with WebGL. With a GPU the engine keeps compositing, which the
// 3D view's frame rate needs.
#include <glib.h>
#include <glib/gstdio.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell.h"

namespace {

constexpr char kRenderNodes[] = "/dev/dri";

// Every GPU driver, open or not, is reached through a render node the user may open.
bool gpu_reachable() {
  GDir* dir = g_dir_open(kRenderNodes, 0, nullptr);
  if (!dir) return false;
  bool reachable = false;
  while (const char* name = g_dir_read_name(dir)) {
    std::string node = std::string(kRenderNodes) + "/" + name;
    if (g_str_has_prefix(name, "renderD") && g_access(node.c_str(), R_OK | W_OK) == 0) {
      reachable = true;
      break;
    }
  }
  g_dir_close(dir);
  return reachable;
}

}  // namespace

void choose_page_painting(void* settings) {
  if (gpu_reachable()) return;
  webkit_settings_set_hardware_acceleration_policy(static_cast<WebKitSettings*>(settings),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}
