#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "ui/manager/ShortcutKeys.h"
#include "ui/manager/UIBaseObject.h"

class CTN3ShortcutHandler;
class CTN3UIManager;
class tCBasePath;
class tCFile;
class tCFRef;

using ShortcutList = tCArray<CShortcutKeyData*>;

// The keeper of the keyboard shortcuts: the list of key assignments, loaded
// at start from the user's current file (or the shipped default, which is
// then written out as the user's), the key press that runs a command, and
// the shortcut files' reader and writer. It owns the handler through which
// the main window's key presses reach it.
class CTN3ShortcutManager : public CTN3UIBaseObject, public CTN3ShortcutKeys {
 public:
  // The string ids of the file's keywords and key names (the immutable
  // strings, so that a change of language never makes a file unreadable).
  static constexpr int kKeyPrefixString = 235;
  static constexpr int kShiftLabelString = 236;
  static constexpr int kCtrlLabelString = 237;
  static constexpr int kAltLabelString = 238;
  static constexpr int kOnValueString = 239;
  static constexpr int kOffValueString = 240;
  // Commands below the first or above the last plain one take no key.
  static constexpr uint32_t kFirstKeyedCommand = 0xB2DFA040u;
  static constexpr uint32_t kLastKeyedCommand = 0xB2DFA13Bu;
  // The content kind of shortcut files in the file chooser.
  static constexpr uint32_t kShortcutFileKind = 0xFF00410Du;
  // Far above any set of the command table's keys: a larger file is no
  // shortcut file, and its records would swamp the lists built from them.
  static constexpr int64_t kLargestShortcutFile = int64_t{1} << 20;

  // 0 for a command menus and shortcut lists leave out.
  using CommandShownTest = int (*)(uint32_t command);

  CTN3ShortcutManager();
  ~CTN3ShortcutManager() override;

  // Makes and registers the handler and fills the list from the current
  // or the default file. Failures, a file larger than any shortcut file
  // among them, are shown to the user and leave the list empty (or holding
  // what was read); always 0.
  int LoadShortcuts();
  // The default file of the interface language's folder, else that of the
  // resource folder: 0, 6 for a null reference, 16 when neither has one.
  int GetDefaultShortcutsFile(tCFRef* file);
  // Writes the list as the user's current file: 0, or the failure of the
  // folder or of the writer.
  int SaveCurrentShortcuts();
  // Replaces the list with copies of the given records, null slots left
  // out; the given ones stay the caller's. 6 for none.
  int SetShortcuts(ShortcutList* list);
  void RemoveAllShortcuts();
  // The first record of a plain command; null for none and for any other
  // command.
  CShortcutKeyData* FindShortcut(int32_t command);
  int FindShortcutKeyCode(int32_t command) override;
  // Runs the command of the first record that holds the pressed key: 2
  // when one holds it (whether or not its command may run), 0 when none
  // and for a key that types no character (code 0), 6 for no key.
  int HandleKey(CShortcutKeyData* key);
  const ShortcutList& GetShortcuts() const { return m_shortcuts; }
  CTN3ShortcutHandler* GetHandler() const { return m_handler; }
  void SetCommandShownTest(CommandShownTest test) { m_commandShown = test; }
  CommandShownTest GetCommandShownTest() const { return m_commandShown; }

  // Key texts. The display text: the modifier names (Ctrl, Shift, Alt, each
  // followed by "+") and the key's name or character; empty without a
  // record or when the key's name is unset.
  static tCString GetKeyText(const CShortcutKeyData* key);
  // The key code of a file key name, matched exactly; -1 for none and for
  // the name that stands for no key.
  static int KeyCodeFromFileText(tCString name);
  // The written form of a key: its file key name or its upper-cased
  // character; empty for an unset name and for code 0.
  static tCString KeyCodeToFileText(int keyCode);

  // The shortcut files. Reads lines into the list (the manager's own, then
  // emptied first, when none is given): 0, 6 without a file, 22 when a
  // keyword is unset (nothing touched), 24 when a record cannot be kept,
  // or the code of a failed line read (the records before it stay).
  int ReadShortcutFile(tCFile* file, ShortcutList* list);
  // Writes the list (the manager's own when none is given) to the file,
  // chosen by the user when none is given, in one step: a failed write
  // leaves the old file. 22 when a keyword is unset; otherwise 0, failures
  // having been shown to the user.
  int WriteShortcutFile(const tCBasePath* file, ShortcutList* list);

 private:
  // 1 when the command of a matched key may run now.
  int MayRun(int32_t command) const;

  ShortcutList m_shortcuts{-1};
  CTN3ShortcutHandler* m_handler = nullptr;
  CommandShownTest m_commandShown = nullptr;
};

// The shortcut manager lent to the interface manager; null when it has none.
CTN3ShortcutManager* GetShortcutManager(const CTN3UIManager* ui);
