#pragma once
#include "ui/kit/MenuSources.h"

class CTN3ShortcutManager;

// What the painting program answers its menu manager: the commands it
// offers in menus, the texts of their keyboard shortcuts, its dynamic
// lists and the states of the managers the menus check and dim by.
class CDWKMenuSources : public CTN3MenuSources {
 public:
  // Not owned; null while the program has no shortcuts.
  void SetShortcutManager(CTN3ShortcutManager* shortcuts) { m_shortcuts = shortcuts; }

  // The application's languages; the count of those listed.
  int FillLanguageMenu(CTextList* list) override;
  // The language chosen in that menu, for the next start.
  int SwitchLanguage(int value) override;
  // The recent files by name, their values 268 on by their place, then
  // the clear command; the count the backbone holds. At most ten are
  // offered, all the menu opens.
  int FillRecentFilesMenu(CTextList* list) override;
  // The filter categories, each a submenu of its filters (the value of an
  // item is the filter's id); the count of categories.
  int FillFilterMenu(CTextList* list) override;
  int IsCommandShown(int32_t command) override;
  tCString GetShortcutText(int32_t command) override;
  // The swatch manager's counts; absent without it.
  std::optional<int> GetGlobalSwatchCount() override;
  std::optional<int> GetLocalSwatchCount() override;
  // The interface's managers and the backbone's script manager; absent
  // without them (DWKMenuManagerStates.cpp).
  std::optional<int> GetCursorStyle() override;
  std::optional<int> GetFadeToolCursors() override;
  std::optional<int> GetMagnifyPreciseCursors() override;
  std::optional<int> GetPickerMode() override;
  std::optional<int> IsPodPaneShown(int paneId) override;
  std::optional<int> IsPodHidden(int podId) override;
  std::optional<int> GetReferenceCount() override;
  std::optional<int> GetScriptMode() override;

 private:
  CTN3ShortcutManager* m_shortcuts = nullptr;
};
