/*
 * Reads the subscript or method call that follows a value, consuming its text and leaving the
 * outcome in the caller's holder. Both functions drop the first character untested, so the caller
 * must have seen the "[" or "." already.
 */
#include "script/interpreter/ScriptValueAccess.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"

int TakeSubscriptedElement(ScriptValueHolder* element, CScriptVarDef::CVariable& value,
                           tCString& text, const ScriptEvalContext& context) {
  ConsumeScriptText(text, 1);
  uint32_t index = 0;
  if (const int read = EvaluateToIntCopy(&index, text, context)) return read;
  if (!BeginsWith(text, u']')) return kResultBadParameter;
  ConsumeScriptText(text, 1);
  // The cast restores the sign: -1 is read as 4294967295 and reaches GetElement as -1.
  if (const int got = value.GetElement(element->Slot(), static_cast<int>(index))) return got;
  return *element ? kResultSuccess : kResultBadParameter;
}

int CallMethodAfterDot(ScriptValueHolder* methodValue, CScriptVarDef::CVariable& receiver,
                       tCString& text, const ScriptEvalContext& context) {
  ConsumeScriptText(text, 1);
  return receiver.CallMethod(methodValue->Slot(), text, context);
}
