/*
 * Keeps menus as records in one table, addressed by handle, and leaves showing them to a
 * registered tracker. A menu can be placed as a submenu in one item only, and is from then on
 * destroyed with the menu that holds it. The table functions lock gMenuMutex for each call.
 * Choices and closings are reported to the owner as posted messages.
 */
#include "platform/Menu.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/MessageQueue.h"

namespace platform {

namespace {

struct MenuRecord {
  // Set while an item of another menu holds it.
  bool held = false;
  uintptr_t data = 0;
  std::vector<MenuItem> items;
};

// Both outlive every static object: the application's managers, which go
// among the program's statics at its exit, destroy their menus then.
std::mutex& gMenuMutex = *new std::mutex();
std::map<MenuHandle, MenuRecord>& gMenus = *new std::map<MenuHandle, MenuRecord>();
// Incremented before use, so the first handle is 1 and 0 can mean "no submenu" in an item.
MenuHandle gLastHandle = 0;
MenuTracker* gTracker = nullptr;

// Needs gMenuMutex held, and the pointer must not be used after the lock is released. Adding other
// menus does not move a record, since map nodes stay in place.
MenuRecord* Find(MenuHandle menu) {
  const auto found = gMenus.find(menu);
  return found == gMenus.end() ? nullptr : &found->second;
}

// A plain menu and a popup menu are kept alike: only how they are shown
// differs, and the tracker shows every menu as a popup.
MenuHandle Create() {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  const MenuHandle menu = ++gLastHandle;
  gMenus[menu];
  return menu;
}

// Runs under the caller's lock, so it calls itself and not DestroyMenu, which would lock again and
// refuse held submenus. The record leaves the table before its submenus are visited, so a handle
// met again finds nothing.
void DestroyTree(MenuHandle menu) {
  const auto found = gMenus.find(menu);
  if (found == gMenus.end()) return;
  const std::vector<MenuItem> items = std::move(found->second.items);
  gMenus.erase(found);
  for (const MenuItem& item : items)
    if (item.submenu) DestroyTree(item.submenu);
}

}  // namespace

MenuHandle CreatePopupMenu() { return Create(); }
MenuHandle CreateMenu() { return Create(); }

bool DestroyMenu(MenuHandle menu) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  const MenuRecord* record = Find(menu);
  // A held submenu goes only with its parent, whose item would otherwise keep a dead handle.
  if (!record || record->held) return false;
  DestroyTree(menu);
  return true;
}

bool IsMenu(MenuHandle menu) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  return Find(menu) != nullptr;
}

int GetMenuItemCount(MenuHandle menu) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  const MenuRecord* record = Find(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

bool InsertMenuItem(MenuHandle menu, int position, const MenuItem& item) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  MenuRecord* record = Find(menu);
  // A position equal to the count appends: with three items, 3 is accepted and 4 refused. This is
  // checked before the submenu is marked, so a refused call leaves it free.
  if (!record || position < 0 || position > static_cast<int>(record->items.size())) return false;
  if (item.submenu) {
    MenuRecord* submenu = Find(item.submenu);
    if (!submenu || submenu->held || item.submenu == menu) return false;
    submenu->held = true;
  }
  record->items.insert(record->items.begin() + position, item);
  return true;
}

bool GetMenuItem(MenuHandle menu, int position, MenuItem& out) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  const MenuRecord* record = Find(menu);
  if (!record || position < 0 || position >= static_cast<int>(record->items.size())) return false;
  out = record->items[position];
  return true;
}

// Sets both flags at once; to change one, pass the other's present value.
bool SetMenuItemState(MenuHandle menu, int position, bool checked, bool disabled) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  MenuRecord* record = Find(menu);
  if (!record || position < 0 || position >= static_cast<int>(record->items.size())) return false;
  record->items[position].checked = checked;
  record->items[position].disabled = disabled;
  return true;
}

bool SetMenuData(MenuHandle menu, uintptr_t data) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  MenuRecord* record = Find(menu);
  if (!record) return false;
  record->data = data;
  return true;
}

bool GetMenuData(MenuHandle menu, uintptr_t& out) {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  const MenuRecord* record = Find(menu);
  if (!record) return false;
  out = record->data;
  return true;
}

// Counts submenus as well as top-level menus.
int GetMenuCount() {
  std::lock_guard<std::mutex> lock(gMenuMutex);
  return static_cast<int>(gMenus.size());
}

void SetMenuTracker(MenuTracker* tracker) { gTracker = tracker; }
MenuTracker* GetMenuTracker() { return gTracker; }

bool TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  // IsMenu has released the mutex by the time Track runs, so the tracker can call the menu
  // functions above without deadlock.
  if (!gTracker || !IsMenu(menu)) return false;
  return gTracker->Track(menu, flags, x, y, owner);
}

namespace {

// Without an owner window the message goes to the calling thread's own queue, so the call must
// come from the thread that is to receive it.
bool PostToOwner(WindowHandle owner, uint32_t message, uintptr_t wParam, MenuHandle menu) {
  const intptr_t lParam = static_cast<intptr_t>(menu);
  if (!owner) return PostThreadMessage(CurrentThreadId(), message, wParam, lParam);
  return PostMessage(owner, message, wParam, lParam);
}

}  // namespace

bool PostMenuCommand(WindowHandle owner, MenuHandle menu, int position) {
  return PostToOwner(owner, kMessageMenuCommand, static_cast<uintptr_t>(position), menu);
}

bool PostMenuClosed(WindowHandle owner, MenuHandle menu) {
  return PostToOwner(owner, kMessageMenuClosed, 0, menu);
}

}  // namespace platform
