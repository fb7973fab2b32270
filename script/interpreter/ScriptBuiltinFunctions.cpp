#include "script/interpreter/ScriptBuiltinFunctions.h"

#include "framework/base/Result.h"

int CallBuiltinFunction(CScriptVarDef::CVariable**, const tCString&, tCString&,
                        const ScriptEvalContext&) {
  return kResultSuccess;
}
