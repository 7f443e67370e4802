// The GL renderer's name is asked of the driver only over the display and context
// the driver's extensions offer; a name taken for one it does not offer costs the
// page the renderer's name, or picks the wrong display.
#include <gtest/gtest.h>

#include "egl_extensions.h"

TEST(EglExtensions, FindsOnlyTheWholeName) {
  constexpr char kName[] = "EGL_KHR_no_config_context";
  const struct {
    const char* list;
    bool found;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"EGL_KHR_no_config_context", true},
      {"EGL_KHR_no_config_context EGL_KHR_surfaceless_context", true},
      {"EGL_KHR_fence_sync EGL_KHR_no_config_context EGL_KHR_surfaceless_context", true},
      {"EGL_KHR_fence_sync EGL_KHR_no_config_context", true},
      {"EGL_KHR_fence_sync EGL_KHR_no_config_context ", true},
      // Part of a longer name, at the start, the end or both.
      {"EGL_KHR_no_config_context_ex EGL_KHR_fence_sync", false},
      {"EGL_KHR_fence_sync XEGL_KHR_no_config_context", false},
      {"XEGL_KHR_no_config_contextX", false},
      {"EGL_KHR_no_config", false},
      // The whole name after a longer one that holds it.
      {"EGL_KHR_no_config_context_ex EGL_KHR_no_config_context", true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_extension(c.list, kName), c.found) << (c.list ? c.list : "(null)");
}
