// Start-up: build the context on a thread of its own, prepare the shell, then give
// the main thread to the event loop, which opens the window once it runs.
#include <curl/curl.h>
#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app_config.h"
#include "shell.h"
#include "system_os.h"

namespace {

constexpr size_t kContextStackBytes = 8388608;
constexpr int kStartFailed = 101;

struct Startup {
  explicit Startup(ShellContext s) : shell(std::move(s)) {}
  ShellContext shell;
  SystemOs os;
  HostContext host{os, app_config::kAdminOrigin, [](std::function<void()> task) { std::thread(std::move(task)).detach(); }};
  int exit_code = 0;
};

void* build_context(void* out) {
  SystemOs os;
  *static_cast<std::optional<ShellContext>*>(out) = build_shell_context(os);
  return nullptr;
}

// The renderer's name is learnt while the window and the web engine come up;
// nothing when no thread can be made for it.
std::shared_future<std::string> learn_renderer() {
  auto promise = std::make_shared<std::promise<std::string>>();
  std::shared_future<std::string> name = promise->get_future().share();
  try {
    std::thread([promise] { promise->set_value(gl_renderer_name()); }).detach();
  } catch (const std::system_error&) {
    return {};
  }
  return name;
}

gboolean open_window(gpointer data) {
  auto* startup = static_cast<Startup*>(data);
  std::string error;
  if (!open_main_window(startup->shell, startup->host, error)) {
    std::fprintf(stderr, "error while running application: setting up the application failed: %s\n", error.c_str());
    startup->exit_code = kStartFailed;
    gtk_main_quit();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);

  std::optional<ShellContext> context;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  if (int rc = pthread_create(&thread, &attr, build_context, &context); rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", os_error_text(rc).c_str());
    return kStartFailed;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!context) {
    std::fprintf(stderr, "failed to create the application context\n");
    return kStartFailed;
  }

  g_set_prgname(app_config::kIdentifier);
  g_set_application_name(app_config::kWindowTitle);
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    std::fprintf(stderr, "드론 연습 시뮬레이터를 시작하지 못했어요: cannot open display: %s\n", display ? display : "");
    return kStartFailed;
  }
  SystemOs os;
  if (!become_only_copy(os)) return 0;
  context->renderer = learn_renderer();

  // Never freed: a remote-settings task may still be running when the window
  // closes and the process ends.
  auto* startup = new Startup(std::move(*context));
  if (std::optional<std::string> origin = test_admin_origin()) startup->host.admin_origin = *origin;
  g_idle_add(open_window, startup);
  gtk_main();
  return startup->exit_code;
}
