// Whole shortcut sets in the keyboard shortcuts pane: the shipped defaults
// and the sets the painter saves and loads. A set read from a file takes
// the place of the working keys only when it holds at least one key; the
// user's own shortcut file is written only by OK.

#include "content/library/FileLocationManager.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/KeyboardShortcutsPane.h"

namespace {

// The file chooser's answer when the painter cancelled.
constexpr int kChooserCancelled = 2;

void Report(int code, int detailString) { ReportError(code, AppString(detailString)); }

void DeleteAll(CTN3KeyboardShortcutsPane::KeyList& records) {
  for (int i = 0; i < records.GetCount(); ++i) delete records[i];
  records.RemoveAll();
}

}  // namespace

void CTN3KeyboardShortcutsPane::ReplaceWorkingKeys(KeyList& records) {
  ClearWorkingKeys(0, 0);
  for (int i = 0; i < records.GetCount(); ++i)
    if (m_workingKeys.Add(records[i])) delete records[i];
  records.RemoveAll();
  RefreshAllKeyCells(1);
}

int CTN3KeyboardShortcutsPane::ReadSet(const tCFRef& reference) {
  CTN3ShortcutManager* shortcuts = GetShortcuts();
  tCFile file;
  if (!shortcuts || file.OpenExisting(&reference, kFileRead)) {
    Report(kResultReadWriteFailed, kFileFailedString);
    return kResultReadWriteFailed;
  }
  KeyList records(-1);
  const int read = file.GetLength() > CTN3ShortcutManager::kLargestShortcutFile
                       ? kResultBadParameter
                       : shortcuts->ReadShortcutFile(&file, &records);
  if (read || records.GetCount() == 0) {
    DeleteAll(records);
    Report(kResultBadParameter, kEmptySetString);
    return kResultBadParameter;
  }
  ReplaceWorkingKeys(records);
  return 0;
}

void CTN3KeyboardShortcutsPane::LoadDefaults() {
  CTN3ShortcutManager* shortcuts = GetShortcuts();
  tCFRef reference;
  if (!shortcuts || shortcuts->GetDefaultShortcutsFile(&reference)) {
    Report(kResultReadWriteFailed, kFileFailedString);
    return;
  }
  ReadSet(reference);
}

void CTN3KeyboardShortcutsPane::SaveSet() {
  // The writer asks for the file and tells its own failures; a cancel
  // says nothing.
  if (CTN3ShortcutManager* shortcuts = GetShortcuts())
    shortcuts->WriteShortcutFile(nullptr, &m_workingKeys);
}

void CTN3KeyboardShortcutsPane::LoadSet() {
  CTN3UIManager* manager = GetUIManager();
  CTN3FileLocationManager* locations = manager ? manager->GetFileLocationManager() : nullptr;
  tCFRef chosen;
  CTN3FileChooser::SChooseFileRequest request;
  request.kind = CTN3ShortcutManager::kShortcutFileKind;
  request.open = 1;
  request.file = &chosen;
  const int result = locations ? locations->ChooseFile(request) : kResultCreateFailed;
  if (result == kChooserCancelled) return;
  if (result) {
    Report(kResultReadWriteFailed, kFileFailedString);
    return;
  }
  ReadSet(chosen);
}
