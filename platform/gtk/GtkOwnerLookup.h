#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>

namespace platform::gtk {

// The GTK window of a framework window, or null. Dialogs and message boxes
// without an owner are centred on the screen.
using GtkOwnerLookup = std::function<GtkWindow*(uint64_t ownerWindow)>;

}  // namespace platform::gtk
