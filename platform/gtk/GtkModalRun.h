#pragma once
#include <gtk/gtk.h>

namespace platform::gtk {

// Runs a modal GTK dialog and answers its response. GTK's own loop passes
// over the program's queue, so the end of the session could not reach the
// program while such a dialog is open; the dialog is closed then, as its
// window's close box would, and the program keeps its work and ends.
int RunModalDialog(GtkDialog* dialog);

}  // namespace platform::gtk
