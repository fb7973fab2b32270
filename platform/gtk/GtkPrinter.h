#pragma once
#include <memory>

#include "platform/Printing.h"
#include "platform/gtk/GtkOwnerLookup.h"

namespace platform::gtk {

// Prints through GtkPrintOperation, keeping the print settings and the page
// set-up the user chose for the next print; the desktop backend installs
// one for as long as it lives.
std::unique_ptr<PrintBackend> MakeGtkPrinter(GtkOwnerLookup findOwner);

}  // namespace platform::gtk
