#pragma once
#include "framework/base/WideString.h"

// Names taken from a package name one file or folder inside a folder of
// ours; packages are made on other machines and may be hostile.

// The file name of an entry: the last part of its source path, split at
// both "/" and "\"; empty when that part is no safe name (below).
tCString EntryFileName(const tCString& sourcePath);

// 1 when the name is not empty, ".", "..", holds no zero, control
// character, colon or separator, and is at most 255 bytes as UTF-8.
int IsSafeName(const tCString& name);

// The file name of an install record: the name with every character a safe
// name may not hold replaced by "_", shortened to fit; "package" for a name
// left empty or made of full stops.
tCString SafeRecordName(const tCString& name);

// "name_n.ext" of "name.ext": a free name beside a taken one.
tCString NumberedFileName(const tCString& fileName, int n);
