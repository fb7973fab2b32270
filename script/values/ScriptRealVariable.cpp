/*
 * Does the arithmetic, comparison, assignment and text initialisation of a float value.
 * ApplyOperator reads the right operand as a double through ReadNumber, then either returns a new
 * result object or writes m_value and returns this variable; null means refusal. AssignFromText
 * evaluates the initialiser first and converts it afterwards, so an expression that fails leaves
 * the old number in place.
 */
#include "script/values/ScriptRealVariable.h"

#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptInitialiserValue.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptValueConversion.h"

namespace CScriptVarDef {

CVariable* CRealVariable::Clone() const {
  return CheckedClone(new (std::nothrow) CRealVariable(*this), *this);
}

// A flag is no number here, not even for "=".
CVariable* CRealVariable::ApplyOperator(int code, const CVariable& right) {
  double x;
  if (!ReadNumber(right, &x)) return nullptr;
  if (IsArithmetic(code)) {
    // The divisor is tested before anything is computed or stored, here and in the compound
    // branch, so a refused division leaves m_value alone.
    if (IsDivision(code) && RefuseZeroDivisor(x)) return nullptr;
    return NewRealResult(RealArithmetic(code, m_value, x));
  }
  if (IsComparison(code)) return NewFlagResult(CompareNumbers(code, m_value, x));
  if (code == kScriptOpAssign) {
    m_value = static_cast<float>(x);
    return this;
  }
  // The compound code is reduced to its value operator, and only an arithmetic one passes; other
  // codes reach the null at the end.
  if (IsCompoundAssignment(code) && IsArithmetic(ValueOperatorOf(code))) {
    const int op = ValueOperatorOf(code);
    if (IsDivision(op) && RefuseZeroDivisor(x)) return nullptr;
    m_value = static_cast<float>(RealArithmetic(op, m_value, x));
    return this;
  }
  return nullptr;
}

int CRealVariable::Increment() {
  m_value += 1.0f;
  return kResultSuccess;
}

int CRealVariable::Decrement() {
  m_value -= 1.0f;
  return kResultSuccess;
}

int CRealVariable::ApplyUnary(int notSeen, int complementSeen, int negate, int notOdd,
                              int complementOdd) {
  // Having seen a "!" or "~" is enough to refuse, even when an even number would cancel: "!!x"
  // gives 6 here, where the base accepts it.
  if (notSeen || complementSeen || notOdd || complementOdd) return kResultBadParameter;
  if (negate) m_value = -m_value;
  return kResultSuccess;
}

int CRealVariable::AssignFromText(tCString& text, const ScriptEvalContext& context) {
  std::unique_ptr<CVariable> value;
  if (const int result = EvaluateInitialiser(text, context, AnswerTwo::kValue, &value))
    return result;
  return ConvertToReal(*value, &m_value);
}

}  // namespace CScriptVarDef
