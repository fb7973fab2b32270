#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptFlowState.h"
#include "script/values/ScriptVarList.h"

// One open block of script text with its local variables, which it owns.
// A scope is moved, never copied: the variables go with it, and the scope
// moved from keeps its block id and resume point but holds no variables.
struct ScriptScope {
  ScriptScope() = default;
  ScriptScope(ScriptScope&&) noexcept = default;
  // Deletes the variables this scope held before.
  ScriptScope& operator=(ScriptScope&&) noexcept = default;

  // Deletes the variables; the block id stays.
  void Reset();

  CScriptVarList variables;
  // The row of the script block table; -1 for a tag not in the table. A "{"
  // or a call keeps the id of the scope it was pushed from.
  int32_t blockId = 0;
  int32_t openLine = 0;
  tCString name;  // of the block tag or the function; empty for "{"
  ScriptFlowState flowState = kScriptFlowNone;
  // Where in the script file the loop or call owning the scope returns to.
  int64_t resumePosition = 0;
  int32_t resumeLine = 0;
};
