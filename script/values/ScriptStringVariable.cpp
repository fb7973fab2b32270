#include "script/values/ScriptStringVariable.h"

#include <new>

#include "framework/base/Result.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"

namespace CScriptVarDef {

namespace {

// The text an operand joins a string as: "%g" for a real, "%d" for an int,
// "true" or "false"; false for the kinds that have none.
bool ReadOperandText(const CVariable& operand, tCString* text) {
  switch (operand.GetType()) {
    case kScriptVarReal:
      *text = tCString(static_cast<const CRealVariable&>(operand).GetValue());
      return true;
    case kScriptVarInt:
      *text = tCString(static_cast<int>(static_cast<const CIntVariable&>(operand).GetValue()));
      return true;
    case kScriptVarFlag:
      *text = static_cast<const CFlagVariable&>(operand).GetValue() ? u"true" : u"false";
      return true;
    case kScriptVarString:
      *text = static_cast<const CStringVariable&>(operand).GetValue();
      return true;
    default:
      return false;
  }
}

}  // namespace

CVariable* CStringVariable::Clone() const {
  CStringVariable* clone = new (std::nothrow) CStringVariable(*this);
  if (clone && clone->m_value.GetLength() != m_value.GetLength()) {
    delete clone;
    return nullptr;
  }
  return CheckedClone(clone, *this);
}

CVariable* CStringVariable::ApplyOperator(int code, const CVariable& right) {
  if (code == kScriptOpEqual || code == kScriptOpNotEqual) {
    if (right.GetType() != kScriptVarString) return nullptr;
    const bool equal = m_value == static_cast<const CStringVariable&>(right).GetValue();
    return NewFlagResult(equal == (code == kScriptOpEqual));
  }
  if (code != kScriptOpSum && code != kScriptOpAssign && code != kScriptOpAddTo) return nullptr;
  tCString text;
  if (!ReadOperandText(right, &text)) return nullptr;
  if (code == kScriptOpSum) {
    tCString sum(m_value);
    if (sum.Append(text) != kResultSuccess) return nullptr;
    return NewStringResult(sum);
  }
  if (code == kScriptOpAssign) return m_value.Assign(text) == kResultSuccess ? this : nullptr;
  return m_value.Append(text) == kResultSuccess ? this : nullptr;
}

}  // namespace CScriptVarDef
