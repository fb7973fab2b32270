#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"

// One package entry that the user chose not to install: the kind, value and
// name of its group and the entry's file name with its extension.
struct PackageExclusion {
  int32_t groupKind = 0;
  int32_t groupValue = 0;
  tCString groupName;
  tCString fileName;
};

// The record as the installer pane names it.
using SPackageSkipEntry = PackageExclusion;

// A copy of the record at the end of the list: 0, or 5.
int AppendExclusion(tCArray<PackageExclusion>& list, const PackageExclusion& exclusion);
void EmptyExclusions(tCArray<PackageExclusion>& list);
