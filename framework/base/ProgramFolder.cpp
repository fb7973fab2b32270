/*
 * Turns the platform's program folder into a tCString; the base folder is the same path.
 */
#include "framework/base/ProgramFolder.h"

#include "platform/FileSystem.h"

tCString GetProgramFolderPath() {
  const std::u16string folder = platform::ProgramFolder();
  return tCString(folder.data(), static_cast<int>(folder.size()));
}

tCString GetBaseFolderPath() { return GetProgramFolderPath(); }
