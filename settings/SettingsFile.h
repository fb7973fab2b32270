#pragma once
#include "framework/base/WideString.h"

class CMemBlock;
class tCMemFile;

// The whole file into the block: 0, 2 when there is no such file, 14 when
// it cannot be opened, 16 when it cannot be read whole, 5 out of memory.
// The block is left empty on failure.
int ReadSettingsFile(const tCString& path, CMemBlock& bytes);

// The stream's data as the file's new content, put in place in one step:
// a failed write leaves the previous file. 0, or 24.
int WriteSettingsFile(const tCString& path, tCMemFile& content);
