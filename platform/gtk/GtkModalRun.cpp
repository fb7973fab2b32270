/*
 * Polls for the session's end with a timeout on the default main context, which gtk_dialog_run's
 * nested loop also serves.
 */
#include "platform/gtk/GtkModalRun.h"

#include "platform/TerminationSignals.h"

namespace platform::gtk {

namespace {

constexpr guint kSessionCheckMilliseconds = 100;

gboolean CloseWhenSessionEnds(gpointer dialog) {
  if (!IsSessionEnding()) return G_SOURCE_CONTINUE;
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
  return G_SOURCE_REMOVE;
}

}  // namespace

int RunModalDialog(GtkDialog* dialog) {
  GSource* check = g_timeout_source_new(kSessionCheckMilliseconds);
  g_source_set_callback(check, CloseWhenSessionEnds, dialog, nullptr);
  g_source_attach(check, nullptr);
  const int response = gtk_dialog_run(dialog);
  // The source may already have removed itself at the session's end; the reference still held
  // keeps it valid, and destroying it again does nothing.
  g_source_destroy(check);
  g_source_unref(check);
  return response;
}

}  // namespace platform::gtk
