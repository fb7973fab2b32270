/*
 * Checks menus as data and the scripted tracker that answers in place of a user. The first two
 * tests work on handles alone: items by position, and who holds a submenu. The others install a
 * ScriptedMenus as tracker, script paths of item positions and call TrackPopupMenu. The outcome
 * arrives as messages in the thread's queue: a command if something was chosen, and a closing
 * message either way. The tracker is a pointer to a local object, so each test clears it before
 * that object goes.
 */
#include "platform/headless/ScriptedMenus.h"

#include <gtest/gtest.h>

#include "platform/MessageQueue.h"

namespace {

using platform::MenuHandle;
using platform::MenuItem;
using platform::headless::ScriptedMenus;

MenuItem Item(const char16_t* label, int64_t data) {
  MenuItem item;
  item.label = label;
  item.data = data;
  return item;
}

// "Open", a separator, "Recent" with a submenu of "a" and a disabled "b".
MenuHandle FileMenu() {
  const MenuHandle recent = platform::CreateMenu();
  platform::InsertMenuItem(recent, 0, Item(u"a", 268));
  MenuItem b = Item(u"b", 269);
  b.disabled = true;
  platform::InsertMenuItem(recent, 1, b);
  const MenuHandle menu = platform::CreatePopupMenu();
  platform::InsertMenuItem(menu, 0, Item(u"Open", 10));
  MenuItem separator;
  separator.separator = true;
  platform::InsertMenuItem(menu, 1, separator);
  MenuItem opens = Item(u"Recent", 11);
  // Once inserted, the item holds the submenu, so a caller destroys only the returned menu.
  opens.submenu = recent;
  platform::InsertMenuItem(menu, 2, opens);
  return menu;
}

// The message of the number waiting in the thread's queue, taken; false
// for none.
bool Take(uint32_t number, platform::Message& out) {
  // The range starts and ends at the one number, so other messages stay in the queue.
  return platform::PeekMessage(out, {0, number, number}, true);
}
bool TakeMenuCommand(platform::Message& out) { return Take(platform::kMessageMenuCommand, out); }
// Whether the menu's closing message was waiting.
bool TakeClosed(MenuHandle menu) {
  platform::Message message;
  // The message is taken even if it names another menu; the answer is then false.
  return Take(platform::kMessageMenuClosed, message) &&
         static_cast<MenuHandle>(message.lParam) == menu;
}

TEST(Menu, ItemsAreInsertedReadAndMarkedByPosition) {
  // Counts are compared with this one, since menus from elsewhere may already exist.
  const int before = platform::GetMenuCount();
  const MenuHandle menu = platform::CreatePopupMenu();
  ASSERT_TRUE(platform::IsMenu(menu));
  EXPECT_TRUE(platform::InsertMenuItem(menu, 0, Item(u"second", 2)));
  EXPECT_TRUE(platform::InsertMenuItem(menu, 0, Item(u"first", 1)));
  // Positions run from 0 to the present item count, where the count itself appends. With two
  // items, 3 is already past the end.
  EXPECT_FALSE(platform::InsertMenuItem(menu, 3, Item(u"beyond", 3)));
  ASSERT_EQ(platform::GetMenuItemCount(menu), 2);
  MenuItem read;
  ASSERT_TRUE(platform::GetMenuItem(menu, 1, read));
  EXPECT_EQ(read.label, u"second");
  EXPECT_EQ(read.data, 2);
  EXPECT_FALSE(platform::GetMenuItem(menu, 2, read));
  ASSERT_TRUE(platform::SetMenuItemState(menu, 0, true, true));
  ASSERT_TRUE(platform::GetMenuItem(menu, 0, read));
  EXPECT_TRUE(read.checked);
  EXPECT_TRUE(read.disabled);
  uintptr_t data = 0;
  EXPECT_TRUE(platform::SetMenuData(menu, 77));
  EXPECT_TRUE(platform::GetMenuData(menu, data));
  EXPECT_EQ(data, 77u);
  EXPECT_TRUE(platform::DestroyMenu(menu));
  EXPECT_FALSE(platform::IsMenu(menu));
  // A dead handle gives -1, which keeps it apart from an empty menu's 0.
  EXPECT_EQ(platform::GetMenuItemCount(menu), -1);
  EXPECT_FALSE(platform::GetMenuData(menu, data));
  EXPECT_EQ(platform::GetMenuCount(), before);
}

TEST(Menu, AMenuGoesWithItsSubmenusAndASubmenuIsHeldOnce) {
  const int before = platform::GetMenuCount();
  const MenuHandle menu = FileMenu();
  MenuItem opens;
  ASSERT_TRUE(platform::GetMenuItem(menu, 2, opens));
  const MenuHandle recent = opens.submenu;
  EXPECT_FALSE(platform::DestroyMenu(recent));  // its item still holds it
  const MenuHandle other = platform::CreatePopupMenu();
  // The copied item still names the submenu that the first menu holds. A second holder is refused,
  // since each would destroy it along with itself.
  EXPECT_FALSE(platform::InsertMenuItem(other, 0, opens));
  MenuItem itself = Item(u"loop", 0);
  itself.submenu = other;
  EXPECT_FALSE(platform::InsertMenuItem(other, 0, itself));
  EXPECT_TRUE(platform::DestroyMenu(other));
  EXPECT_TRUE(platform::DestroyMenu(menu));
  EXPECT_FALSE(platform::IsMenu(recent));
  EXPECT_EQ(platform::GetMenuCount(), before);
}

TEST(ScriptedMenus, AChoicePostsItsPositionAndMenuToTheOwnerAfterTracking) {
  ScriptedMenus menus;
  platform::SetMenuTracker(&menus);
  const MenuHandle menu = FileMenu();
  MenuItem opens;
  ASSERT_TRUE(platform::GetMenuItem(menu, 2, opens));
  // Each number is a position one level further down: item 2 is "Recent" and item 0 in its submenu
  // is "a". The command therefore carries position 0 and the submenu's handle. The next path, a
  // single 0, is "Open", with the same position but the outer menu's handle.
  menus.ScriptChoice({2, 0});
  menus.ScriptChoice({0});
  EXPECT_TRUE(platform::TrackPopupMenu(menu, platform::kMenuAlignRight, 40, 50, 0));
  platform::Message message;
  ASSERT_TRUE(TakeMenuCommand(message));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(static_cast<MenuHandle>(message.lParam), opens.submenu);
  EXPECT_TRUE(TakeClosed(menu));
  EXPECT_TRUE(platform::TrackPopupMenu(menu, 0, 1, 2, 0));
  ASSERT_TRUE(TakeMenuCommand(message));
  EXPECT_EQ(static_cast<MenuHandle>(message.lParam), menu);
  EXPECT_TRUE(TakeClosed(menu));

  const std::vector<ScriptedMenus::Asked> asked = menus.GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].menu, menu);
  EXPECT_EQ(asked[0].flags, platform::kMenuAlignRight);
  EXPECT_EQ(asked[0].x, 40);
  EXPECT_EQ(asked[0].y, 50);
  ASSERT_EQ(asked[0].items.size(), 3u);
  EXPECT_EQ(asked[0].items[0].label, u"Open");
  EXPECT_TRUE(asked[0].items[1].separator);
  platform::SetMenuTracker(nullptr);
  platform::DestroyMenu(menu);
}

TEST(ScriptedMenus, WhatCannotBeChosenAndTheEndOfTheScriptCloseTheMenuUnchosen) {
  ScriptedMenus menus;
  platform::SetMenuTracker(&menus);
  const MenuHandle menu = FileMenu();
  // In turn: the separator, an item that only opens its submenu, the disabled "b", a position past
  // the three items, and one past the submenu's two.
  const std::vector<std::vector<int>> unchosen = {{1}, {2}, {2, 1}, {5}, {2, 4}};
  for (const std::vector<int>& path : unchosen) menus.ScriptChoice(path);
  menus.ScriptDismissal();
  platform::Message message;
  // Two turns more than the five paths: one for the scripted dismissal and one after the script
  // has run out. True from TrackPopupMenu means that the menu was tracked, not that something was
  // chosen.
  for (size_t i = 0; i < unchosen.size() + 2; ++i) {
    EXPECT_TRUE(platform::TrackPopupMenu(menu, 0, 0, 0, 0));
    EXPECT_FALSE(TakeMenuCommand(message)) << i;
    EXPECT_TRUE(TakeClosed(menu)) << i;
  }
  EXPECT_EQ(menus.GetAsked().size(), unchosen.size() + 2);
  platform::SetMenuTracker(nullptr);
  EXPECT_FALSE(platform::TrackPopupMenu(menu, 0, 0, 0, 0));  // no tracker
  platform::DestroyMenu(menu);
  EXPECT_FALSE(platform::TrackPopupMenu(menu, 0, 0, 0, 0));
  // Neither of the two refused calls may leave a closing message behind.
  EXPECT_FALSE(TakeClosed(menu));
}

}  // namespace
