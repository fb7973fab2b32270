#pragma once
#include <cstdint>

#include "framework/base/FolderRef.h"
#include "framework/base/WideString.h"

// The records the folder list and filter menu messages fill.

// 0xFF0010B9: the extra folder at the index.
struct SFilterFolderEntry {
  int32_t index = 0;
  tCFolderRef folder;
};

// 0xFF0010BE: a category's name and number of filters.
struct SFilterCategoryEntry {
  int32_t category = 0;
  tCString name;
  int32_t filterCount = 0;
};

// 0xFF0010BF: one filter of a category.
struct SFilterEntry {
  int32_t category = 0;
  int32_t filter = 0;
  tCString name;
  int32_t id = -1;
  int32_t incompatible = 0;
};

// 0xFF0010C0: the filter to run on a layer, or the last one run.
struct SFilterRunRequest {
  int64_t layer = -1;
  int32_t filter = -1;
  int32_t selection = 0;
};
