// Two copies of the program on one home each read and rewrite the page's stored
// practice log in turn, and entries are lost. So the program runs once per user:
// a second start registers under the program's id on the session bus, finds the
// first copy there and asks it to show its window. Where there is no session bus,
// a lock in the program's data folder tells the second start that a copy runs.
// The lock is the OS's own, held by the open file, so a copy that crashed leaves
// no lock behind. A copy whose window is closing still keeps its page's records
// for a moment; it says so in the lock file, and a start meanwhile waits for it to
// end rather than find it open.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app_config.h"
#include "shell.h"
#include "user_folders.h"

namespace {

constexpr char kLockFile[] = "/instance.lock";
constexpr char kClosing[] = "closing";
// Longer than a closing copy waits for its page, with room to end its process.
constexpr int kClosingWaitMs = 30000;
constexpr int kClosingLookMs = 50;
constexpr char kAlreadyOpen[] = "드론 실기 연습 시뮬레이터가 이미 열려 있어요";
constexpr char kAlreadyOpenHelp[] = "열려 있는 창에서 연습을 이어 가세요. 두 개를 함께 열면 연습 기록이 사라질 수 있어요.";

// A later start of the program asks this one to show its window. A window being
// closed is already hidden while its page keeps what it keeps, and stays so.
void on_activate(GApplication* app, gpointer) {
  for (GList* window = gtk_application_get_windows(GTK_APPLICATION(app)); window; window = window->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(window->data))) gtk_window_present(GTK_WINDOW(window->data));
  }
}

// The lock held by this copy, open for the life of the process.
int g_lock = -1;

std::optional<std::string> lock_path(const Os& os) {
  std::optional<std::string> folder = app_data_folder(os);
  if (!folder || g_mkdir_with_parents(folder->c_str(), 0700) != 0) return std::nullopt;
  return *folder + kLockFile;
}

// Whether another copy holds the lock and has said that its window is closing.
bool copy_closing(int fd) {
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return false;
  }
  char text[sizeof kClosing] = {};
  return pread(fd, text, sizeof text - 1, 0) == sizeof text - 1 && std::strcmp(text, kClosing) == 0;
}

void wait_for_closing_copy(const Os& os) {
  std::optional<std::string> path = lock_path(os);
  if (!path) return;
  int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  for (int waited = 0; waited < kClosingWaitMs && copy_closing(fd); waited += kClosingLookMs) {
    g_usleep(kClosingLookMs * 1000);
  }
  close(fd);
}

// False only when another copy holds the lock; a lock that cannot be made lets
// the program start.
bool take_lock(const Os& os) {
  std::optional<std::string> path = lock_path(os);
  if (!path) return true;
  // Not handed to the web engine's helpers, which may outlive the process for a moment.
  int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // What a copy that ended while closing said is no longer so.
    if (ftruncate(fd, 0) == 0) g_lock = fd;
    return true;
  }
  int error = errno;
  close(fd);
  return error != EWOULDBLOCK;
}

void tell_already_open() {
  std::fprintf(stderr, "%s\n", kAlreadyOpen);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", kAlreadyOpen);
  gtk_window_set_title(GTK_WINDOW(dialog), app_config::kWindowTitle);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", kAlreadyOpenHelp);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

bool become_only_copy(const Os& os) {
  wait_for_closing_copy(os);
  // Kept for the life of the process: it answers the later starts.
  GtkApplication* app = gtk_application_new(app_config::kIdentifier, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
    std::fprintf(stderr, "single copy: %s\n", error->message);
    g_error_free(error);
  } else if (g_application_get_is_remote(G_APPLICATION(app))) {
    g_application_activate(G_APPLICATION(app));
    g_dbus_connection_flush_sync(g_application_get_dbus_connection(G_APPLICATION(app)), nullptr, nullptr);
    return false;
  }
  if (take_lock(os)) return true;
  tell_already_open();
  return false;
}

void say_closing() {
  if (g_lock < 0) return;
  // Unsaid (the write failed), a start meanwhile finds this copy open, as before.
  [[maybe_unused]] ssize_t written = pwrite(g_lock, kClosing, sizeof kClosing - 1, 0);
}
