/*
 * Copies, compares, joins and initialises string values. Operators either return a new value or
 * change m_value and return this variable, with null for a refusal or lack of memory.
 */
#include "script/values/ScriptStringVariable.h"

#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptInitialiserValue.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptValueConversion.h"

namespace CScriptVarDef {

CVariable* CStringVariable::Clone() const {
  CStringVariable* clone = new (std::nothrow) CStringVariable(*this);
  // A copy constructor returns no error, so a text that found no memory is recognised by its
  // differing length; CheckedClone then does the same for the name.
  if (clone && clone->m_value.GetLength() != m_value.GetLength()) {
    delete clone;
    return nullptr;
  }
  return CheckedClone(clone, *this);
}

CVariable* CStringVariable::ApplyOperator(int code, const CVariable& right) {
  // Equality is settled before any conversion: "5" == 5 is refused, while "5" + 5 gives "55".
  if (code == kScriptOpEqual || code == kScriptOpNotEqual) {
    if (right.GetType() != kScriptVarString) return nullptr;
    const bool equal = m_value == static_cast<const CStringVariable&>(right).GetValue();
    return NewFlagResult(equal == (code == kScriptOpEqual));
  }
  if (code != kScriptOpSum && code != kScriptOpAssign && code != kScriptOpAddTo) return nullptr;
  tCString text;
  // The operand becomes a separate text first, so appending a variable to itself does not read the
  // string being changed.
  if (ConvertToString(right, &text) != kResultSuccess) return nullptr;
  if (code == kScriptOpSum) {
    tCString sum(m_value);
    if (sum.Append(text) != kResultSuccess) return nullptr;
    return NewStringResult(sum);
  }
  if (code == kScriptOpAssign) return m_value.Assign(text) == kResultSuccess ? this : nullptr;
  return m_value.Append(text) == kResultSuccess ? this : nullptr;
}

int CStringVariable::AssignFromText(tCString& text, const ScriptEvalContext& context) {
  std::unique_ptr<CVariable> value;
  if (const int result = EvaluateInitialiser(text, context, AnswerTwo::kFailure, &value))
    return result;
  return ConvertToString(*value, &m_value);
}

}  // namespace CScriptVarDef
