#include "platform/gtk/GtkBackend.h"

#include <gtk/gtk.h>

#include <clocale>

#include "platform/gtk/GtkDesktopBackend.h"

namespace platform {

std::unique_ptr<Backend> CreateGtkBackend() {
  gdk_set_allowed_backends("x11");
  // Windows are drawn from our own images, never through OpenGL, and
  // probing the GL visuals when the display opens costs a tenth of a
  // second of every start. A user's own setting stays. Set before any
  // thread of ours runs.
  g_setenv("GDK_GL", "disable", FALSE);
  // Nor does the window hold any GTK widget that assistive technology
  // could read, and the accessibility bridge's search for its bus (even
  // starting a bus daemon where none runs) holds up the first window.
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  // GTK takes the user's locale for everything. The program's numbers in
  // scripts, settings and files are written and read with a decimal point
  // whatever the language, as the text formats expect.
  std::setlocale(LC_NUMERIC, "C");
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  return std::make_unique<gtk::GtkDesktopBackend>(display);
}

}  // namespace platform
