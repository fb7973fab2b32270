// The interface's own texts and resources, by the interface language: its
// string file from the language folder and its resource file from the
// program's resource folder.
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/BasePath.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/RelativeFiles.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/Result.h"
#include "framework/base/StringTable.h"
#include "settings/SettingsFolder.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kInterfaceStringFileString = 207;
constexpr int kInterfaceResourceFileString = 208;
constexpr int kStringsNotLoadedString = static_cast<int>(3000000211u);
constexpr int kResourcesNotOpenedString = static_cast<int>(3000000227u);
constexpr tChar kResourceFolder[] = u"Resources:";

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

// Reports the failure under the title of "not created" and passes the
// code on.
int Fail(int code, int detailString) {
  tCString detail = AppString(detailString);
  if (IsUnsetStringText(detail)) detail = tCString();
  if (CAppBase* app = GetApp()) app->ShowErrorMessage(kResultCreateFailed, detail);
  return code;
}

// Only "%%" marks a name as unset: an empty one names no file, which is
// then not found.
bool IsUnsetName(const tCString& name) {
  return name.GetLength() >= 2 && name.View().substr(0, 2) == u"%%";
}

}  // namespace

int CTN3UIManager::ResolveLanguageFolder(const tCString& folder, tCFolderRef& out) {
  if (!folder.IsEmpty() && folder.GetText()[0] == kPathSeparator) return out.SetPath(folder);
  return out.SetAppRelative(folder, 0);
}

int CTN3UIManager::LoadInterfaceResources() {
  const tCString stringFile = AppString(kInterfaceStringFileString);
  if (IsUnsetName(stringFile)) return Fail(kResultBadParameter, kStringsNotLoadedString);
  tCFolderRef folder;
  if (m_languageFolder.IsEmpty() || ResolveLanguageFolder(m_languageFolder, folder) ||
      !FolderExists(folder))
    return Fail(kResultCreateFailed, kStringsNotLoadedString);
  tCFRef stringPath;
  if (!stringFile.IsEmpty()) folder.GetChild(stringFile, stringPath);
  if (!stringPath.IsSet() || !FileExists(stringPath))
    return Fail(kResultReadWriteFailed, kStringsNotLoadedString);
  tCFile strings;
  if (strings.OpenExisting(&stringPath, 1))
    return Fail(kResultReadWriteFailed, kStringsNotLoadedString);
  std::unique_ptr<tCStringTable> table(tCStringTable::Create(&strings, 0));
  if (!table) return Fail(kResultCreateFailed, kStringsNotLoadedString);
  m_strings = std::move(table);

  const tCString resourceFile = AppString(kInterfaceResourceFileString);
  if (IsUnsetName(resourceFile)) return Fail(kResultBadParameter, kResourcesNotOpenedString);
  tCString relative(kResourceFolder);
  relative.Append(resourceFile);
  if (OpenRelativeFile(m_interfaceResourceFile, relative, 1, 0))
    return Fail(kResultReadWriteFailed, kResourcesNotOpenedString);
  // A damaged directory leaves the interface without its resources, which
  // later lookups then do not find; the interface still starts.
  std::unique_ptr<tCResourceDirectory> directory(new (std::nothrow) tCResourceDirectory());
  if (directory && m_interfaceResourceFile.SeekToStart() == 0 &&
      directory->Read(&m_interfaceResourceFile) == 0)
    m_interfaceResources = std::move(directory);
  else
    m_interfaceResources.reset();
  return 0;
}
