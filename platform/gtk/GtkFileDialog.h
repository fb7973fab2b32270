#pragma once
#include <memory>

#include "platform/FileDialog.h"
#include "platform/gtk/GtkOwnerLookup.h"

namespace platform::gtk {

// Open, save and folder dialogs as GtkFileChooserDialog; the desktop backend
// installs one for as long as it lives.
std::unique_ptr<FileDialogBackend> MakeGtkFileDialog(GtkOwnerLookup findOwner);

}  // namespace platform::gtk
