#pragma once
#include <gtk/gtk.h>

#include <utility>

#include "platform/MessageBox.h"
#include "platform/gtk/GtkOwnerLookup.h"

namespace platform::gtk {

// Message boxes as modal GtkMessageDialogs over their owner window. While
// one is open GTK runs a loop of its own; the program's windows only queue
// what arrives meanwhile.
class GtkMessageBoxes final : public MessageBoxBackend {
 public:
  // Finds the GTK window of an owner handle; null for none.
  explicit GtkMessageBoxes(GtkOwnerLookup findOwner) : m_findOwner(std::move(findOwner)) {}

  int Show(std::u16string_view text, std::u16string_view caption, uint64_t ownerWindow,
           uint32_t style) override;

 private:
  GtkOwnerLookup m_findOwner;
};

}  // namespace platform::gtk
