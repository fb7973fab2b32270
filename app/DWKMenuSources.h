#pragma once
#include "ui/kit/MenuSources.h"

class CTN3ShortcutManager;

// What the painting program answers its menu manager: the commands it
// offers in menus and the texts of their keyboard shortcuts. Its dynamic
// lists and the other managers the menus ask come with their own
// subsystems; until then they answer as absent.
class CDWKMenuSources : public CTN3MenuSources {
 public:
  // Not owned; null while the program has no shortcuts.
  void SetShortcutManager(CTN3ShortcutManager* shortcuts) { m_shortcuts = shortcuts; }

  int IsCommandShown(int32_t command) override;
  tCString GetShortcutText(int32_t command) override;

 private:
  CTN3ShortcutManager* m_shortcuts = nullptr;
};
