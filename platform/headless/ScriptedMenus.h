#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Menu.h"

namespace platform::headless {

// Popup menus that nobody sees: each takes the next scripted answer (a
// dismissal once the script has run out) and records what it was asked. A
// choice posts the menu-command message as a display's menu does, and
// every menu its closing message, both taken after the tracking call has
// returned.
class ScriptedMenus final : public MenuTracker {
 public:
  struct Asked {
    MenuHandle menu = 0;
    uint32_t flags = 0;
    int x = 0;
    int y = 0;
    WindowHandle owner = 0;
    // The menu's own items as they were shown.
    std::vector<MenuItem> items;
  };

  bool Track(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) override;

  // The user picks the item at the positions, one a menu level down from
  // the menu shown ({2, 0}: the first item of the third item's submenu).
  // A path that leads to no item that can be chosen (a separator, a
  // disabled item, one that opens a submenu) closes the menu unchosen.
  void ScriptChoice(std::vector<int> path);
  // The user closes the menu without a choice.
  void ScriptDismissal();

  std::vector<Asked> GetAsked() const;

 private:
  mutable std::mutex m_mutex;
  // An empty path is a dismissal.
  std::deque<std::vector<int>> m_answers;
  std::vector<Asked> m_asked;
};

}  // namespace platform::headless
