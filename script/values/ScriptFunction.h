#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptVarType.h"

namespace CScriptVarDef {

// One user function: where its head is in the script file, so that a call
// can seek straight to its parameter list.
struct CFunction {
  // A search key.
  explicit CFunction(const tCString& name) : name(name) {}
  CFunction(const tCString& name, int32_t returnType, int64_t position, int32_t line)
      : name(name), position(position), line(line), returnType(returnType) {}

  tCString name;
  int64_t position = 0;  // of the "(" that opens the parameter list
  int32_t line = 0;      // that holds that "("
  int32_t returnType = kScriptVarNone;  // a ScriptVarType; none for "void"
};

}  // namespace CScriptVarDef
