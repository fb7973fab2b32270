/*
 * Applies script operators to a truth value. The right operand is first reduced to a bool
 * according to its type; logical operators then build a new flag, while assignment changes this
 * one and returns it. A pairing of operator and operand type that has no rule gives null.
 */
#include "script/values/ScriptFlagVariable.h"

#include <memory>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptInitialiserValue.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptValueConversion.h"

namespace CScriptVarDef {

CVariable* CFlagVariable::Clone() const {
  return CheckedClone(new (std::nothrow) CFlagVariable(*this), *this);
}

// Only a flag compares with a flag. A real assigned is truncated before it
// is tested, so 0.9 gives false.
CVariable* CFlagVariable::ApplyOperator(int code, const CVariable& right) {
  bool x = false;
  switch (right.GetType()) {
    case kScriptVarReal: {
      const float real = static_cast<const CRealVariable&>(right).GetValue();
      if (code == kScriptOpAssign) {
        m_value = TruncateToInt(real) != 0;
        return this;
      }
      // Outside assignment the real is not truncated, so 0.9 counts as true in a logical operator
      // although assigning it stores false.
      x = real != 0.0f;
      break;
    }
    case kScriptVarInt:
      x = static_cast<const CIntVariable&>(right).GetValue() != 0;
      break;
    case kScriptVarFlag:
      x = static_cast<const CFlagVariable&>(right).GetValue() != 0;
      if (code == kScriptOpEqual) return NewFlagResult((m_value != 0) == x);
      if (code == kScriptOpNotEqual) return NewFlagResult((m_value != 0) != x);
      break;
    default:
      return nullptr;
  }
  if (IsLogical(code)) return NewFlagResult(ApplyLogical(code, m_value != 0, x));
  if (code == kScriptOpAssign) {
    m_value = x;
    return this;
  }
  return nullptr;
}

int CFlagVariable::ApplyUnary(int, int complementSeen, int negate, int notOdd,
                              int complementOdd) {
  if (complementSeen || negate || complementOdd) return kResultBadParameter;
  // The value is 0 or 1, so the subtraction flips it: 1 gives 0 and 0 gives 1. Pairs of "!" cancel
  // out and leave it alone.
  if (notOdd) m_value = 1 - m_value;
  return kResultSuccess;
}

int CFlagVariable::AssignFromText(tCString& text, const ScriptEvalContext& context) {
  std::unique_ptr<CVariable> value;
  // Success comes only with a value, so the dereference below needs no null test.
  if (const int result = EvaluateInitialiser(text, context, AnswerTwo::kFailure, &value))
    return result;
  return ConvertToFlag(*value, &m_value);
}

}  // namespace CScriptVarDef
