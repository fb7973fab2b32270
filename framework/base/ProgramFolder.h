#pragma once
#include "framework/base/WideString.h"

// The two roots that paths written inside the program ("Resources:...") are
// joined to, each ending with '/'. The application object reads them too.

// TINTORA_HOME when set, else the folder of the running executable.
tCString GetProgramFolderPath();
// The application base folder: it starts out as the program folder and
// nothing moves it.
tCString GetBaseFolderPath();

inline tCString GetAppRootFolder(int useBaseFolder) {
  return useBaseFolder ? GetBaseFolderPath() : GetProgramFolderPath();
}
