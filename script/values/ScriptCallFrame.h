#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptScope.h"
#include "script/values/ScriptScopeStack.h"
#include "script/values/ScriptVariable.h"

// One running or suspended call of a user function; the script's main text
// runs in the first frame. Moved, never copied, with its scopes.
struct ScriptCallFrame {
  ScriptCallFrame() = default;
  ScriptCallFrame(ScriptCallFrame&&) noexcept = default;
  // Deletes the variables this frame held before.
  ScriptCallFrame& operator=(ScriptCallFrame&&) noexcept = default;

  // Deletes every scope's variables; the current scope keeps its block id.
  void Reset();

  int32_t line = 0;  // the number of the line last read while the frame runs
  ScriptScopeStack scopes;
  // The calling expression's slot that a return fills; null for a call
  // made as a statement, and in the first frame.
  CScriptVarDef::CVariable** resultSlot = nullptr;
  // The rest of the calling line, put back when the call returns, with the
  // line as read and where it was read from.
  tCString resumeText;
  tCString resumeLineText;
  int64_t resumeLinePosition = 0;
  int64_t resumeTextPosition = 0;
  ScriptScope current;
};
