// Two copies of the program on one home each read and rewrite the page's stored
// practice log in turn, and entries are lost. So the program runs once per user:
// a second start registers under the program's id on the session bus, finds the
// first copy there and asks it to show its window. Where there is no session bus,
// a lock in the program's data folder tells the second start that a copy runs.
// The lock is the OS's own, held by the open file, so a copy that crashed leaves
// no lock behind.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "app_config.h"
#include "shell.h"
#include "user_folders.h"

namespace {

constexpr char kLockFile[] = "/instance.lock";
constexpr char kAlreadyOpen[] = "드론 실기 연습 시뮬레이터가 이미 열려 있어요";
constexpr char kAlreadyOpenHelp[] = "열려 있는 창에서 연습을 이어 가세요. 두 개를 함께 열면 연습 기록이 사라질 수 있어요.";

// A later start of the program asks this one to show its window. A window being
// closed is already hidden while its page keeps what it keeps, and stays so.
void on_activate(GApplication* app, gpointer) {
  for (GList* window = gtk_application_get_windows(GTK_APPLICATION(app)); window; window = window->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(window->data))) gtk_window_present(GTK_WINDOW(window->data));
  }
}

// False only when another copy holds the lock; a lock that cannot be made lets
// the program start.
bool take_lock(const Os& os) {
  std::optional<std::string> folder = app_data_folder(os);
  if (!folder || g_mkdir_with_parents(folder->c_str(), 0700) != 0) return true;
  std::string path = *folder + kLockFile;
  // Kept open for the life of the process; not handed to the web engine's helpers,
  // which may outlive it for a moment.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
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
