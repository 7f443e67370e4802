// Files the page hands out (the CSV exports) are saved where the user chooses, as
// any desktop program asks, instead of silently landing in the home folder.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell.h"

namespace {

// Marks a download the user called off in the save dialog, which needs no word.
constexpr char kCancelledByUser[] = "drone-cancelled-by-user";

void save_to(WebKitDownload* download, const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);  // the dialog already asked
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer window) {
  if (std::optional<std::string> folder = test_download_folder()) {
    save_to(download, *folder + "/" + suggested);
    return TRUE;
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new("파일 저장", GTK_WINDOW(window), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                  "취소", GTK_RESPONSE_CANCEL, "저장", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gtk_file_chooser_set_current_folder(chooser, folder ? folder : g_get_home_dir());
  gtk_file_chooser_set_current_name(chooser, suggested);
  // The end of the desktop session closes the window while the learner may still be
  // choosing; the dialog goes with it, or its wait would keep the program from ending.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_object_ref(dialog);  // still there to be read and destroyed after going with the window
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (path) save_to(download, path);
    g_free(path);
  } else {
    g_object_set_data(G_OBJECT(download), kCancelledByUser, GINT_TO_POINTER(1));
    webkit_download_cancel(download);
  }
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
  return TRUE;
}

// The page hands the file over and never learns how it went, so a file that could
// not be written (a folder gone with its USB stick, a file that cannot be written
// over, no right to write there) would otherwise look saved. The engine gives
// every such failure as a cancelled load, so its own words are left out.
void tell_failure(WebKitDownload* download, GError*, gpointer window) {
  if (g_object_get_data(G_OBJECT(download), kCancelledByUser)) return;
  const char* uri = webkit_download_get_destination(download);
  gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  std::string where = path ? std::string(path) + "\n\n" : std::string();
  g_free(path);
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_OK, "파일을 저장하지 못했어요");
  gtk_window_set_title(GTK_WINDOW(dialog), "파일 저장 실패");
  std::string text = where + "폴더가 있는지, 같은 이름의 파일이 읽기 전용이거나 다른 프로그램에서 열려 있지 않은지 확인한 "
                             "뒤 다시 내려받아 주세요.";
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void on_download(WebKitWebContext*, WebKitDownload* download, gpointer window) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), window);
  g_signal_connect(download, "failed", G_CALLBACK(tell_failure), window);
}

}  // namespace

void ask_where_downloads_go(void* web_context, void* window) {
  g_signal_connect(web_context, "download-started", G_CALLBACK(on_download), window);
}
