#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// Menus as the layer keeps them: a tree of items the program builds, reads
// and marks, and that a tracker (one per display backend) shows as a popup.
// Handles are ours, as window handles are, so every backend and every test
// sees the same ones. A choice is never answered by the tracking call: the
// tracker posts the menu-command message to the owner window, and the
// program's message loop takes it later.

namespace platform {

// A menu of the program, 0 for none.
typedef uint64_t MenuHandle;

// Posted to the owner window when the user picks an item: wParam the
// item's position in its menu, lParam that menu (a submenu for one of its
// items).
inline constexpr uint32_t kMessageMenuCommand = 0x0126;
// Posted once the menu shown (lParam) has closed, after its choice if it
// had one.
inline constexpr uint32_t kMessageMenuClosed = kMessageUninitMenuPopup;

// The tracking flags: the point is the menu's right edge, its bottom edge
// (both together: its bottom-right corner); no flag makes it the top-left.
inline constexpr uint32_t kMenuAlignRight = 0x0008;
inline constexpr uint32_t kMenuAlignBottom = 0x0020;

struct MenuItem {
  bool separator = false;
  // Drawn with a round mark when checked.
  bool radio = false;
  bool checked = false;
  bool disabled = false;
  // The last tab splits it into the text and the shortcut text drawn at the
  // right.
  std::u16string label;
  uint32_t id = 0;
  // What the item stands for, for whoever built it.
  int64_t data = 0;
  // Owned by the item's menu from its insertion on.
  MenuHandle submenu = 0;
};

// Every operation answers false (or -1, or 0) for a handle that is no menu.
MenuHandle CreatePopupMenu();
MenuHandle CreateMenu();
// Destroys the menu with every submenu its items hold; a submenu that is
// still an item of another menu is not destroyed on its own.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);
int GetMenuItemCount(MenuHandle menu);
// Inserts before the item at the position; the count appends. A submenu
// that is no menu, or that another item already holds, is refused.
bool InsertMenuItem(MenuHandle menu, int position, const MenuItem& item);
bool GetMenuItem(MenuHandle menu, int position, MenuItem& out);
// The check and disabled marks of the item at the position.
bool SetMenuItemState(MenuHandle menu, int position, bool checked, bool disabled);
// A word the builder attaches to the menu itself.
bool SetMenuData(MenuHandle menu, uintptr_t data);
bool GetMenuData(MenuHandle menu, uintptr_t& out);
// How many menus exist, for the checks that none is left behind.
int GetMenuCount();

// Shows the popup menu at the screen point for the owner window and
// returns once it is shown or closed, whichever the display does; the
// choice comes as kMessageMenuCommand to the owner, then kMessageMenuClosed.
// False when the menu could not be shown (no closing message follows).
class MenuTracker {
 public:
  virtual ~MenuTracker() = default;
  virtual bool Track(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) = 0;
};

// The tracker is not owned; null removes it. Without one no menu opens
// (false).
void SetMenuTracker(MenuTracker* tracker);
MenuTracker* GetMenuTracker();
bool TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner);
// What a tracker posts: to the owner, or to the calling thread for a menu
// without an owner.
bool PostMenuCommand(WindowHandle owner, MenuHandle menu, int position);
bool PostMenuClosed(WindowHandle owner, MenuHandle menu);

}  // namespace platform
