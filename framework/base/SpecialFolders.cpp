/*
 * Gets each folder from the platform layer and passes it to the caller's path object through one
 * shared helper, so the getters differ only in the folder they name.
 */
#include "framework/base/SpecialFolders.h"

#include <string>

#include "framework/base/BasePath.h"
#include "framework/base/Result.h"
#include "platform/SpecialFolders.h"

namespace {

// Both failures found here return before SetPath, which leaves the path as it was; SetPath's own
// code is passed on.
int SetSpecialFolder(tCBasePath& path, platform::SpecialFolder folder) {
  const std::u16string found = platform::SpecialFolderPath(folder);
  if (found.empty()) return kResultCreateFailed;
  tCString text;
  if (text.Assign(found.data(), static_cast<int>(found.size()))) return kResultOutOfMemory;
  return path.SetPath(text);
}

}  // namespace

int GetDocumentsFolder(tCBasePath& path) {
  return SetSpecialFolder(path, platform::SpecialFolder::kDocuments);
}

int GetUserAppDataFolder(tCBasePath& path) {
  return SetSpecialFolder(path, platform::SpecialFolder::kApplicationData);
}

int GetPicturesFolder(tCBasePath& path) {
  return SetSpecialFolder(path, platform::SpecialFolder::kPictures);
}

int GetTemporaryFolder(tCBasePath& path) {
  return SetSpecialFolder(path, platform::SpecialFolder::kTemporary);
}
