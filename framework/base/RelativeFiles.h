#pragma once
#include "framework/base/WideString.h"

class tCFile;
class tCFRef;

// Opening files named below the program's folders. The relative path is
// the colon form ("Resources:system.tsf"); baseFolder 0 is the program
// folder, any other value the application base folder. access is a tCFile
// access mode.

// tCFile::OpenExisting on the reference when it is set; 6 otherwise.
int OpenFileIfSet(tCFile& file, const tCFRef& reference, int access);
// tCFile::OpenExisting on the file below the root; 6 for an empty path.
int OpenRelativeFile(tCFile& file, const tCString& relativePath, int access, int baseFolder);
// 1 when the file below the root can be opened for reading, else 0.
int RelativeFileExists(const tCString& relativePath, int baseFolder);
