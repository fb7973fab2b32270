/*
 * Applies script operators to a 32-bit int by passing the right operand, according to its type, to
 * one of three handlers. In each, value operators make a new variable, assignments store into this
 * one and return it, and null answers an operator without a rule or a refused zero divisor. Unary
 * prefixes, increment, decrement and initialiser text change the value in place.
 */
#include "script/values/ScriptIntVariable.h"

#include <memory>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/WrappingInt.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptInitialiserValue.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptValueConversion.h"

namespace CScriptVarDef {

CVariable* CIntVariable::Clone() const {
  return CheckedClone(new (std::nothrow) CIntVariable(*this), *this);
}

CVariable* CIntVariable::ApplyOperator(int code, const CVariable& right) {
  switch (right.GetType()) {
    case kScriptVarReal:
      return ApplyReal(code, static_cast<const CRealVariable&>(right).GetValue());
    case kScriptVarInt:
      return ApplyInt(code, static_cast<const CIntVariable&>(right).GetValue());
    case kScriptVarFlag:
      return ApplyFlag(code, static_cast<const CFlagVariable&>(right).GetValue());
    default:
      return nullptr;
  }
}

// "+=" truncates the real before adding; the other compound assignments
// compute with the real and truncate the result.
CVariable* CIntVariable::ApplyReal(int code, double x) {
  if (IsArithmetic(code)) {
    if (IsDivision(code) && RefuseZeroDivisor(x)) return nullptr;
    return NewRealResult(RealArithmetic(code, m_value, x));
  }
  if (IsComparison(code)) return NewFlagResult(CompareNumbers(code, m_value, x));
  if (IsLogical(code)) return NewFlagResult(ApplyLogical(code, m_value != 0, x != 0.0));
  if (code == kScriptOpAssign) {
    m_value = TruncateToInt(x);
    return this;
  }
  if (code == kScriptOpAddTo) {
    // With -5 in the int, "+= 2.7" gives -5 + 2 = -3; adding first and truncating -2.3 would give
    // -2.
    m_value = WrappingAdd(m_value, TruncateToInt(x));
    return this;
  }
  // Only codes 19 to 23 pass both tests. With a real operand the bit and shift assignments, 24 to
  // 28, fall through to null.
  if (IsCompoundAssignment(code) && IsArithmetic(ValueOperatorOf(code))) {
    const int op = ValueOperatorOf(code);
    // Tested before the store, so a refused division leaves the int as it was.
    if (IsDivision(op) && RefuseZeroDivisor(x)) return nullptr;
    m_value = TruncateToInt(RealArithmetic(op, m_value, x));
    return this;
  }
  return nullptr;
}

CVariable* CIntVariable::ApplyInt(int code, int32_t x) {
  // Codes 0 to 9: an int operand also allows the bit operators and shifts, which a real one does
  // not.
  if (code >= kScriptOpSum && code <= kScriptOpShiftRight) {
    if (IsDivision(code) && RefuseZeroDivisor(x)) return nullptr;
    return NewIntResult(IntArithmetic(code, m_value, x));
  }
  if (IsComparison(code)) return NewFlagResult(CompareNumbers(code, m_value, x));
  if (IsLogical(code)) return NewFlagResult(ApplyLogical(code, m_value != 0, x != 0));
  if (code == kScriptOpAssign) {
    m_value = x;
    return this;
  }
  if (IsCompoundAssignment(code)) {
    // For ">>=" this is 28 - 19 = 9, the shift right.
    const int op = ValueOperatorOf(code);
    if (IsDivision(op) && RefuseZeroDivisor(x)) return nullptr;
    m_value = IntArithmetic(op, m_value, x);
    return this;
  }
  return nullptr;
}

// A flag takes part only in logical operators and plain assignment; arithmetic, comparisons and
// compound assignments give null.
CVariable* CIntVariable::ApplyFlag(int code, int32_t x) {
  if (IsLogical(code)) return NewFlagResult(ApplyLogical(code, m_value != 0, x != 0));
  if (code == kScriptOpAssign) {
    m_value = x ? 1 : 0;
    return this;
  }
  return nullptr;
}

int CIntVariable::Increment() {
  m_value = WrappingAdd(m_value, 1);
  return kResultSuccess;
}

int CIntVariable::Decrement() {
  m_value = WrappingSub(m_value, 1);
  return kResultSuccess;
}

// Applied in a fixed order whatever the order of the prefixes in the text;
// a "!" also turns the value into 0 or 1.
int CIntVariable::ApplyUnary(int notSeen, int, int negate, int notOdd, int complementOdd) {
  // The order matters: from 5, one "-" and one "~" give -5 and then 4, while complementing first
  // would give -6 and then 6.
  if (negate) m_value = WrappingNeg(m_value);
  if (complementOdd) m_value = ~m_value;
  // An even number of "!" keeps the truth but not the number: 4 becomes 1.
  if (notSeen) m_value = notOdd ? (m_value == 0) : (m_value != 0);
  return kResultSuccess;
}

int CIntVariable::AssignFromText(tCString& text, const ScriptEvalContext& context) {
  std::unique_ptr<CVariable> value;
  if (const int result = EvaluateInitialiser(text, context, AnswerTwo::kFailure, &value))
    return result;
  return ConvertToInt(*value, FlagAsInt::kZeroOrOne, &m_value);
}

}  // namespace CScriptVarDef
