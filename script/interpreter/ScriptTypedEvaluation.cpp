/*
 * Reads one value from the front of script text and hands it to the caller in the type asked for.
 * The typed readers share one path: a parenthesised group is tried first, then a whole expression,
 * and the temporary value is converted before its holder deletes it. Reading a group calls the
 * expression evaluator again, and a subscript after it comes back to the integer reader, so nested
 * text recurses through here. Text is consumed along the way and is not put back on failure.
 */
#include "script/interpreter/ScriptTypedEvaluation.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptValueAccess.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/values/ScriptStringVariable.h"
#include "script/values/ScriptValueConversion.h"

using CScriptVarDef::CVariable;

namespace {

// The value a front-end converts.
int EvaluateTypedValue(ScriptValueHolder& value, tCString& text, const ScriptEvalContext& context) {
  int result = EvaluateParenthesised(value.Slot(), text, context);
  if (result == kResultSuccess) {
    // Success from the group reader means that no "(" was there: the slot is still empty and the
    // expression starts at the same text.
    result = EvaluateExpression(value.Slot(), text, context);
  } else if (result == kResultHandled) {
    // The group's value is already in the slot. For "(2) * 3" that value is 2, and "* 3" stays in
    // the text.
    result = kResultSuccess;
  }
  if (result != kResultSuccess) return result;
  // A method that gives no value can end in success with an empty slot, and the conversions
  // dereference the value.
  return value ? kResultSuccess : kResultBadParameter;
}

// Evaluates and converts with one of the conversions of the values.
template <class Convert>
int EvaluateConverted(tCString& text, const ScriptEvalContext& context, Convert&& convert) {
  ScriptValueHolder value;
  if (const int result = EvaluateTypedValue(value, text, context)) return result;
  return convert(*value.Get());
}

}  // namespace

int EvaluateParenthesised(CVariable** result, tCString& text, const ScriptEvalContext& context) {
  TrimScriptSpace(text);
  if (text.IsEmpty()) return kResultBadParameter;
  if (!BeginsWith(text, u'(')) return kResultSuccess;
  ConsumeScriptText(text, 1);
  ScriptValueHolder group;
  if (const int evaluated = EvaluateExpression(group.Slot(), text, context)) return evaluated;
  TrimScriptSpace(text);
  if (!BeginsWith(text, u')')) return kResultBadParameter;
  ConsumeScriptText(text, 1);
  if (BeginsWith(text, u'[')) {
    ScriptValueHolder element;
    if (const int taken = TakeSubscriptedElement(&element, *group.Get(), text, context))
      return taken;
    // Reset deletes the group, so the element has to be read first and be a value of its own.
    group.Reset(element.Release());
  }
  if (BeginsWith(text, u'.')) {
    ScriptValueHolder methodValue;
    if (const int called = CallMethodAfterDot(&methodValue, *group.Get(), text, context))
      return called;
    // When the method gave nothing, this empties the group, and the caller gets a null result
    // together with the handled code.
    group.Reset(methodValue.Release());
  }
  *result = group.Release();
  return kResultHandled;
}

int EvaluateToInt(int32_t* out, tCString& text, const ScriptEvalContext& context) {
  return EvaluateConverted(text, context, [out](const CVariable& value) {
    return ConvertToInt(value, CScriptVarDef::FlagAsInt::kRefused, out);
  });
}

int EvaluateToIntCopy(uint32_t* out, tCString& text, const ScriptEvalContext& context) {
  return EvaluateConverted(text, context, [out](const CVariable& value) {
    return CScriptVarDef::ConvertToIntBits(value, out);
  });
}

int EvaluateToReal(float* out, tCString& text, const ScriptEvalContext& context) {
  return EvaluateConverted(text, context, [out](const CVariable& value) {
    return CScriptVarDef::ConvertToReal(value, out);
  });
}

int EvaluateToFlag(int32_t* out, tCString& text, const ScriptEvalContext& context) {
  return EvaluateConverted(text, context, [out](const CVariable& value) {
    return CScriptVarDef::ConvertToFlag(value, out);
  });
}

int EvaluateToString(tCString* out, tCString& text, const ScriptEvalContext& context) {
  // Tested before any white space is trimmed: a blank ahead of the quote sends the text through
  // the whole expression instead.
  if (BeginsWith(text, u'"')) return EvaluateStringLiteral(out, text, context);
  return EvaluateConverted(text, context, [out](const CVariable& value) {
    return CScriptVarDef::ConvertToString(value, out);
  });
}

int EvaluateStringLiteral(tCString* out, tCString& text, const ScriptEvalContext& context) {
  ScriptValueHolder literal;
  if (const int read = ParseOperand(literal.Slot(), text, context)) return read;
  // The cast below is valid only for a string value, so an empty slot or another type is refused
  // first.
  if (!literal || literal.Get()->GetType() != kScriptVarString) return kResultBadParameter;
  return out->Assign(static_cast<const CScriptVarDef::CStringVariable*>(literal.Get())->GetValue());
}
