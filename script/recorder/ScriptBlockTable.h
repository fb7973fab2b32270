#pragma once
#include "framework/base/WideString.h"

// A block of script text: its tag name and the block it may lie directly
// inside. The ids are the rows of the table; the last row, with its empty
// name, ends it.
struct ScriptBlockInfo {
  const tChar* name;
  int id;
  int parentId;
};

inline constexpr int kScriptBlockCount = 19;
extern const ScriptBlockInfo kScriptBlocks[kScriptBlockCount];

// "<name>" when open is 1, "</name>" when it is 0; an id outside the table
// names the empty last row.
tCString ScriptBlockTag(int blockId, int open);
