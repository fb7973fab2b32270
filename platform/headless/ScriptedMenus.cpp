/*
 * Answers each popup from a queue of scripted paths and posts the resulting messages to the owner.
 * Track records the request and takes one answer under the lock, then walks the path and posts
 * after releasing it, so code run by the posting can call back into this object without a
 * deadlock.
 */
#include "platform/headless/ScriptedMenus.h"

#include <algorithm>

namespace platform::headless {

namespace {

std::vector<MenuItem> ItemsOf(MenuHandle menu) {
  std::vector<MenuItem> items(std::max(GetMenuItemCount(menu), 0));
  for (int i = 0; i < static_cast<int>(items.size()); ++i) GetMenuItem(menu, i, items[i]);
  return items;
}

}  // namespace

bool ScriptedMenus::Track(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  std::vector<int> path;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_asked.push_back({menu, flags, x, y, owner, ItemsOf(menu)});
    if (!m_answers.empty()) {
      path = std::move(m_answers.front());
      m_answers.pop_front();
    }
  }
  MenuHandle level = menu;
  MenuItem item;
  bool chosen = !path.empty();
  for (size_t i = 0; chosen && i < path.size(); ++i) {
    chosen = GetMenuItem(level, path[i], item) && !item.disabled && !item.separator;
    // The last step leaves level at the menu holding the item: {2, 0} posts position 0 together
    // with the submenu of item 2.
    if (i + 1 < path.size()) level = item.submenu;
  }
  if (chosen && !item.submenu) PostMenuCommand(owner, level, path.back());
  PostMenuClosed(owner, menu);
  return true;
}

void ScriptedMenus::ScriptChoice(std::vector<int> path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(std::move(path));
}

void ScriptedMenus::ScriptDismissal() { ScriptChoice({}); }

std::vector<ScriptedMenus::Asked> ScriptedMenus::GetAsked() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_asked;
}

}  // namespace platform::headless
