#pragma once
#include <cstdint>
#include <optional>

#include "framework/base/WideString.h"

class CTextList;

// What the menu manager reads of the parts of the program that lie above
// it or come with later subsystems: the application's dynamic lists and the
// interface's managers. The answers here are those of a part that is not
// there: a dynamic list keeps its placeholder entry, and a manager that is
// absent (nullopt) leaves its items unchecked and enabled. The program
// installs its own sources as its parts arrive.
class CTN3MenuSources {
 public:
  virtual ~CTN3MenuSources() = default;

  // The application refills the list; each answers the count of entries
  // that stand for something (languages, recent files, filter categories).
  virtual int FillLanguageMenu(CTextList*) { return 0; }
  virtual int FillRecentFilesMenu(CTextList*) { return 0; }
  virtual int FillFilterMenu(CTextList*) { return 0; }
  virtual int SwitchLanguage(int) { return 0; }
  // 0 for the values that menus never offer.
  virtual int IsCommandShown(int32_t) { return 1; }

  // The text of the command's keyboard shortcut; empty for none.
  virtual tCString GetShortcutText(int32_t) { return tCString(); }
  // The cursor manager looks again at what lies under the pointer.
  virtual void UpdateCursor() {}

  // The cursor manager: its style (0 precise, 1 outline, 2 tool) and its
  // two flags.
  virtual std::optional<int> GetCursorStyle() { return std::nullopt; }
  virtual std::optional<int> GetFadeToolCursors() { return std::nullopt; }
  virtual std::optional<int> GetMagnifyPreciseCursors() { return std::nullopt; }
  // The interface's current colour picker mode.
  virtual std::optional<int> GetPickerMode() { return std::nullopt; }
  // The pod manager: whether it shows the pane open, and whether the pod
  // is among its hidden ones.
  virtual std::optional<int> IsPodPaneShown(int) { return std::nullopt; }
  virtual std::optional<int> IsPodHidden(int) { return std::nullopt; }
  // The reference manager's count of reference images.
  virtual std::optional<int> GetReferenceCount() { return std::nullopt; }
  // The swatch manager's counts of global and local swatches.
  virtual std::optional<int> GetGlobalSwatchCount() { return std::nullopt; }
  virtual std::optional<int> GetLocalSwatchCount() { return std::nullopt; }
  // The backbone's script manager: 1 recording, 3 playing.
  virtual std::optional<int> GetScriptMode() { return std::nullopt; }
};
