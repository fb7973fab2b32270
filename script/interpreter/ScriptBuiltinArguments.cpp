/*
 * Evaluates one argument from the call's text and turns a real or an int into a float. The output
 * is written only on success.
 */
#include "script/interpreter/ScriptBuiltinArguments.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"

int ReadBuiltinNumber(float* out, tCString& text, const ScriptEvalContext& context) {
  ScriptValueHolder value;
  if (const int evaluated = EvaluateExpression(value.Slot(), text, context)) return evaluated;
  // Evaluation can succeed and still leave no value, which is refused before its type is read.
  if (!value) return kResultBadParameter;
  switch (value.Get()->GetType()) {
    case kScriptVarReal:
      *out = static_cast<const CScriptVarDef::CRealVariable*>(value.Get())->GetValue();
      return kResultSuccess;
    // Ints beyond 24 bits lose precision: 16777217 becomes 16777216.
    case kScriptVarInt:
      *out = static_cast<float>(
          static_cast<const CScriptVarDef::CIntVariable*>(value.Get())->GetValue());
      return kResultSuccess;
    default:
      return kResultBadParameter;
  }
}
