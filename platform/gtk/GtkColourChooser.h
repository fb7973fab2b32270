#pragma once
#include <memory>

#include "platform/ColourChooser.h"
#include "platform/gtk/GtkOwnerLookup.h"

namespace platform::gtk {

// The colour chooser as GtkColorChooserDialog, the custom colours offered
// as a palette of their own; the desktop backend installs one while it
// lives.
std::unique_ptr<ColourChooserBackend> MakeGtkColourChooser(GtkOwnerLookup findOwner);

}  // namespace platform::gtk
