// A start that cannot go on is told in a dialog: the program is started from the
// desktop's menu, where nobody reads what it writes to stderr.
#include <gtk/gtk.h>

#include "shell.h"

void tell_start_failure(void* parent_window, const char* what, const char* what_to_do) {
  // The end of the desktop session closes the window while the dialog waits; the
  // dialog goes with it, or its wait would keep the program from ending.
  GtkWidget* dialog = gtk_message_dialog_new(static_cast<GtkWindow*>(parent_window),
                                             static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", what);
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", what_to_do);
  g_object_ref(dialog);  // still there to be destroyed after going with the window
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
}
