#include "script/interpreter/ScriptBuiltinProcedures.h"

#include "framework/base/Result.h"

int CallBuiltinProcedure(const tCString&, int, tCString&, const ScriptEvalContext&) {
  return kResultSuccess;
}
