/*
 * Reads a condition through a temporary flag variable; the caller's result is written only on
 * success.
 */
#include "script/interpreter/ScriptCondition.h"

#include "script/values/ScriptFlagVariable.h"

int ReadScriptCondition(int32_t* holds, tCString& text, const ScriptEvalContext& context) {
  CScriptVarDef::CFlagVariable condition;
  if (const int read = condition.AssignFromText(text, context)) return read;
  *holds = condition.GetValue();
  return 0;
}
