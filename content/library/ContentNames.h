#pragma once
#include "framework/base/WideString.h"

class tCFRef;
class tCFile;

// The name rules of the content library: item and category names compare
// ignoring case, and a name the user gives becomes one folder or file name
// under the user root, never a path out of it.

// Negative, 0 or positive; an empty name sorts first.
int CompareContentNames(const tCString& a, const tCString& b);
inline bool SameContentName(const tCString& a, const tCString& b) {
  return CompareContentNames(a, b) == 0;
}
// 1 when the path begins with the prefix ignoring case.
int StartsWithIgnoringCase(const tCString& path, const tCString& prefix);

// 1 for a name that can be one component of a path: not empty, "." or "..",
// and without a separator or a NUL.
int IsPlainContentName(const tCString& name);

// Opens a readable regular file for reading: 0, or 14 for anything else,
// which is never opened (a named pipe would block the interface).
int OpenContentFile(const tCFRef* file, tCFile& opened);
