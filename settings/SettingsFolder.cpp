/*
 * Works out where the settings live, from the user's application-data folder down to the path of
 * one file. GetSettingsPath checks the file name and builds on GetSettingsFolder, which takes its
 * last folder from ProductFolderName. The settings folder is made only when the caller asks for
 * it, so finding a path to read from does not need the folder to exist.
 */
#include "settings/SettingsFolder.h"

#include "framework/base/AppResources.h"
#include "framework/base/BasePath.h"
#include "framework/base/FolderRef.h"
#include "framework/base/Result.h"
#include "framework/base/SpecialFolders.h"
#include "framework/base/StringTable.h"

// "%%200" counts as unset, a single "%" does not.
int IsUnsetStringText(const tCString& text) {
  return text.GetLength() >= 2 && text.View().substr(0, 2) == u"%%";
}

tCString ProductFolderName() {
  tCString name;
  if (tCAppResources* resources = GetAppResources())
    resources->GetStringTable().GetString(name, kProductFolderString, 0);
  const std::u16string_view text = name.View();
  // The name becomes one step of a path: "." or ".." would lead to a different folder, and a slash
  // would add a level. Without application resources the name is still empty here, so the fallback
  // is used then too.
  const bool usable = !text.empty() && !IsUnsetStringText(name) && text != u"." && text != u".." &&
                      text.find(u'/') == std::u16string_view::npos &&
                      text.find(u':') == std::u16string_view::npos;
  return usable ? name : tCString(kFallbackProductFolderName);
}

int GetSettingsFolder(tCFolderRef& folder, int create) {
  tCFolderRef found;
  if (GetUserAppDataFolder(found)) return kResultCreateFailed;
  tCString path;
  const tCString product = ProductFolderName();
  if (JoinPath(path, {found.GetPath().View(), kMakerFolderName, u"/", product.View()}))
    return kResultOutOfMemory;
  if (const int set = folder.SetPath(path)) return set;
  if (create && !folder.Exists() && folder.Create()) return kResultCreateFailed;
  return 0;
}

int GetSettingsPath(const tCString& fileName, tCString& path, int create) {
  const std::u16string_view name = fileName.View();
  if (name.empty() || name.find(u'/') != std::u16string_view::npos || name == u"." || name == u"..")
    return kResultBadParameter;
  tCFolderRef folder;
  if (const int result = GetSettingsFolder(folder, create)) return result;
  return JoinPath(path, {folder.GetPath().View(), name}) ? kResultOutOfMemory : 0;
}
