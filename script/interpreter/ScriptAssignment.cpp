#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptOperatorTokens.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptValueHolder.h"

namespace CScriptVarDef {

// Only an operator that changes the target itself succeeds; one that makes
// a new value ("+", "==") or none at all fails the statement.
int CVariable::ExecuteAssignment(tCString& text, const ScriptEvalContext& context) {
  TrimScriptSpace(text);
  const int code = TakeLeadingOperator(text);
  if (code == kScriptOpIncrement) return Increment();
  if (code == kScriptOpDecrement) return Decrement();
  if (code == kScriptOpAssign && BeginsWith(text, u'{')) return AssignFromText(text, context);

  ScriptValueHolder value;
  if (const int result = EvaluateExpression(value.Slot(), text, context)) return result;
  if (!value || value.Get()->GetType() == kScriptVarNone) return kResultBadParameter;
  CVariable* const applied = ApplyOperator(code, *value.Get());
  if (applied == this) return kResultSuccess;
  delete applied;
  return kResultBadParameter;
}

}  // namespace CScriptVarDef
