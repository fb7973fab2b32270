#include "platform/gtk/GtkBackend.h"

#include <gtk/gtk.h>

#include "platform/gtk/GtkDesktopBackend.h"

namespace platform {

std::unique_ptr<Backend> CreateGtkBackend() {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  return std::make_unique<gtk::GtkDesktopBackend>(display);
}

}  // namespace platform
