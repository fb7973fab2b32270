#pragma once
#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "platform/Menu.h"
#include "platform/gtk/GtkOwnerLookup.h"

namespace platform::gtk {

// Popup menus as GtkMenus built from the layer's menu at the moment they
// are shown: check items for the checked and the radio items (drawn
// round), separators, insensitive disabled items, the label's shortcut text
// right-aligned, no mnemonics. A choice only queues the menu-command
// message; the program's loop goes on while the menu is open, and the
// closing message follows once it closes.
class GtkMenus final : public MenuTracker {
 public:
  // The owner's GTK window, and the last button or key event, which the
  // menu's grab is taken for.
  GtkMenus(GtkOwnerLookup findOwner, GdkEvent* const& lastInput)
      : m_findOwner(std::move(findOwner)), m_lastInput(lastInput) {}

  bool Track(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) override;
  // Brings the open menus, with their open submenus, back over the
  // program's windows. Without a window manager to keep them on top, a
  // pane or dialog raised after its menu opened would hide it.
  void RaiseOpenMenus() const;

 private:
  static void ForgetMenu(GtkMenuShell* menu, gpointer self);

  GtkOwnerLookup m_findOwner;
  GdkEvent* const& m_lastInput;
  std::vector<GtkWidget*> m_open;
};

}  // namespace platform::gtk
