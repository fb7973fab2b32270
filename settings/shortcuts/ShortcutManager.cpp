#include "settings/shortcuts/ShortcutManager.h"

#include <new>

#include "content/library/ContentFolders.h"
#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "settings/shortcuts/ShortcutHandler.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kCurrentFileString = 204;
constexpr int kDefaultFileString = 205;
constexpr int kResourceFolderString = 230;
constexpr int kNotFoundString = static_cast<int>(3000000212u);
constexpr int kNotOpenedString = static_cast<int>(3000000213u);
constexpr int kNotReadString = static_cast<int>(3000000214u);
constexpr int kNoHandlerString = static_cast<int>(3000000258u);

// The text of the string, or the fallback while it is unset.
tCString NameString(int id, const tChar* fallback) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return IsUnsetStringText(text) ? tCString(fallback) : text;
}

void Report(int code, int detailString) {
  tCString detail;
  if (CAppBase* app = GetApp()) app->GetString(detail, detailString);
  if (IsUnsetStringText(detail)) detail = tCString();
  ReportError(code, detail);
}

// The user's current file in the application-data folder: 0, or the
// folder's failure.
int GetCurrentShortcutsFile(tCFRef& file) {
  tCFolderRef folder;
  if (const int result = GetApplicationDataFolder(&folder)) return result;
  folder.GetChild(NameString(kCurrentFileString, u"currentshortcuts.sck"), file);
  return 0;
}

// 1 when the folder (a colon path below the program) holds the file, which
// is then set.
int FindFileIn(const tCString& relativeFolder, const tCString& name, tCFRef* file) {
  tCFolderRef folder;
  if (relativeFolder.IsEmpty() || folder.SetAppRelative(relativeFolder, 0) || !FolderExists(folder))
    return 0;
  tCFRef child;
  folder.GetChild(name, child);
  if (!FileExists(child)) return 0;
  *file = child;
  return 1;
}

}  // namespace

CTN3ShortcutManager::CTN3ShortcutManager() = default;

CTN3ShortcutManager::~CTN3ShortcutManager() {
  RemoveAllShortcuts();
  delete m_handler;
  m_handler = nullptr;
}

int CTN3ShortcutManager::LoadShortcuts() {
  if (!m_handler) m_handler = new (std::nothrow) CTN3ShortcutHandler();
  if (!m_handler || m_handler->SetManager(this)) {
    delete m_handler;
    m_handler = nullptr;
    Report(kResultCreateFailed, kNoHandlerString);
    return 0;
  }
  if (CAppBase* app = GetApp()) app->SetShortcutManager(m_handler);
  tCFRef current;
  if (GetCurrentShortcutsFile(current)) {
    Report(kResultReadWriteFailed, kNotFoundString);
    return 0;
  }
  tCFRef source = current;
  const bool fromDefault = !FileExists(current);
  if (fromDefault && GetDefaultShortcutsFile(&source)) {
    Report(kResultReadWriteFailed, kNotFoundString);
    return 0;
  }
  tCFile file;
  if (const int opened = file.OpenExisting(&source, kFileRead)) {
    Report(opened, kNotOpenedString);
    return 0;
  }
  if (file.GetLength() > kLargestShortcutFile) {
    Report(kResultOutOfRange, kNotReadString);
    return 0;
  }
  if (const int read = ReadShortcutFile(&file, nullptr)) {
    Report(read, kNotReadString);
    return 0;
  }
  // A copy that cannot be written is made again from the default at the
  // next start.
  if (fromDefault) WriteShortcutFile(&current, nullptr);
  return 0;
}

int CTN3ShortcutManager::GetDefaultShortcutsFile(tCFRef* file) {
  if (!file) return kResultBadParameter;
  const tCString name = NameString(kDefaultFileString, u"defaultshortcuts.sck");
  const CTN3UIManager* ui = GetOwningUIManager();
  if (ui && FindFileIn(ui->GetLanguageFolder(), name, file)) return 0;
  if (FindFileIn(NameString(kResourceFolderString, u"Resources"), name, file)) return 0;
  return kResultReadWriteFailed;
}

int CTN3ShortcutManager::SaveCurrentShortcuts() {
  tCFRef current;
  if (const int result = GetCurrentShortcutsFile(current)) return result;
  return WriteShortcutFile(&current, nullptr);
}

int CTN3ShortcutManager::SetShortcuts(ShortcutList* list) {
  if (!list) return kResultBadParameter;
  if (list == &m_shortcuts) return 0;
  RemoveAllShortcuts();
  for (int i = 0; i < list->GetCount(); ++i) {
    const CShortcutKeyData* record = (*list)[i];
    if (!record) continue;
    CShortcutKeyData* copy = new (std::nothrow) CShortcutKeyData(*record);
    if (copy && m_shortcuts.Add(copy)) {
      delete copy;
    }
  }
  return 0;
}

void CTN3ShortcutManager::RemoveAllShortcuts() {
  for (int i = 0; i < m_shortcuts.GetCount(); ++i) delete m_shortcuts[i];
  m_shortcuts.RemoveAll();
}

CShortcutKeyData* CTN3ShortcutManager::FindShortcut(int32_t command) {
  const uint32_t id = static_cast<uint32_t>(command);
  if (id < kFirstKeyedCommand || id > kLastKeyedCommand) return nullptr;
  for (int i = 0; i < m_shortcuts.GetCount(); ++i)
    if (m_shortcuts[i] && m_shortcuts[i]->command == command) return m_shortcuts[i];
  return nullptr;
}

int CTN3ShortcutManager::FindShortcutKeyCode(int32_t command) {
  const CShortcutKeyData* key = FindShortcut(command);
  return key ? key->GetKeyCode() : 0;
}

// Only the first record of a key counts, even when its command may not run
// now: the key is still taken, so that no widget acts on it instead. A key
// that types no character arrives as code 0, which no record holds as a
// key: a record of a file line without a key leaves it to the widgets.
int CTN3ShortcutManager::HandleKey(CShortcutKeyData* key) {
  if (!key) return kResultBadParameter;
  if (key->GetKeyCode() == 0) return 0;
  for (int i = 0; i < m_shortcuts.GetCount(); ++i) {
    const CShortcutKeyData* record = m_shortcuts[i];
    if (!record || !key->IsSameKey(*record)) continue;
    CTN3UIManager* ui = GetOwningUIManager();
    if (ui && MayRun(record->command))
      ui->ExecuteCommand(static_cast<uint32_t>(record->command), CommandParameter(), this);
    return kResultHandled;
  }
  return 0;
}

// A key runs only what the menus would offer now: a command the program
// hides, one never run by a key, or one its menu item greys is swallowed.
int CTN3ShortcutManager::MayRun(int32_t command) const {
  if (m_commandShown && !m_commandShown(static_cast<uint32_t>(command))) return 0;
  if (!CTN3MenuManager::IsShortcutAllowed(command)) return 0;
  const CTN3UIManager* ui = GetOwningUIManager();
  CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
  return menus && menus->IsCommandDisabled(command) ? 0 : 1;
}

CTN3ShortcutManager* GetShortcutManager(const CTN3UIManager* ui) {
  return ui ? dynamic_cast<CTN3ShortcutManager*>(ui->GetShortcutKeys()) : nullptr;
}
