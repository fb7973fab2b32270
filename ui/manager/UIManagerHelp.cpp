// The user manual: the one of the interface language, else the one beside
// the program, opened in the program the desktop gives documents of its
// kind.
#include "framework/app/AppBase.h"
#include "framework/base/BasePath.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kManualFileString = static_cast<int>(3000000002u);
constexpr int kResourceFolderString = 230;
constexpr int kManualNotShownString = static_cast<int>(3000000264u);
constexpr tChar kFallbackManualName[] = u":Tintora 3 Manual.pdf";

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

void ReportManualNotShown(int code) {
  tCString detail = AppString(kManualNotShownString);
  if (IsUnsetStringText(detail)) detail = tCString();
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(code, detail);
}

}  // namespace

int CTN3UIManager::ShowHelpFile() {
  const tCString name = AppString(kManualFileString);
  tCFolderRef folder;
  int found = kResultBadParameter;
  if (!m_languageFolder.IsEmpty()) {
    found = ResolveLanguageFolder(m_languageFolder, folder);
    if (!found && !FolderExists(folder)) found = kResultCreateFailed;
  }
  tCFRef manual;
  if (!found && !name.IsEmpty() && !IsUnsetStringText(name)) folder.GetChild(name, manual);
  if (!manual.IsSet() || !FileExists(manual)) {
    const tCString resources = AppString(kResourceFolderString);
    tCString relative(IsUnsetStringText(resources) ? tCString(u"Resources") : resources);
    relative.Append(kFallbackManualName);
    const tCFRelative fallback(relative, 0);
    // A language folder found without its manual is no success either:
    // the box's caption comes from the code.
    if (!FileExists(fallback)) {
      ReportManualNotShown(found ? found : kResultFileNotFound);
      return 0;
    }
    manual.SetPath(fallback.GetPath());
  }
  if (const int opened = ShellOpen(manual.GetPath())) ReportManualNotShown(opened);
  return 0;
}
