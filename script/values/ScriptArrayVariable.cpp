/*
 * Implements script arrays whose element operators are carried out by the matching scalar kind.
 * ElementAt copies an element into a temporary scalar, ApplyOperatorToElement runs the operator on
 * it, and StoreElement writes the outcome back, so reals, ints, strings and flags keep their own
 * conversion rules. Whole arrays are combined in ApplyOperator, while AssignFromText fills them
 * from a brace list or from an expression of the same type code. The methods that append or insert
 * ask CheckGrowth before they enlarge the storage.
 */
#include "script/values/ScriptArrayVariable.h"

#include <algorithm>
#include <memory>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptInitialiser.h"
#include "script/interpreter/ScriptOperatorTokens.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"

namespace CScriptVarDef {

namespace {

// A NaN equals nothing, itself included.
bool ElementsEqual(float a, float b) { return a == b; }
bool ElementsEqual(int a, int b) { return a == b; }
bool ElementsEqual(const tCString& a, const tCString& b) { return a == b; }

// Between the elements of a brace list on the script's current line the
// manager also skips comments and reads on over line ends; any other text
// has only its white space skipped.
int SkipListSpace(tCString& text) {
  CScriptManager* manager = GetApplicationScriptManager();
  // The comparison is by address, not content: an equal text held elsewhere must not move the
  // manager's own reading position.
  if (manager && &manager->GetCurrentLine() == &text) return manager->SkipSpaceAndComments();
  TrimScriptSpace(text);
  return kResultSuccess;
}

}  // namespace

// Tries a leading parenthesised group first. When the group was taken as the value, what follows
// it stays in the text: "(1)+2" gives 1 and leaves "+2". Otherwise the whole expression is
// evaluated.
int EvaluateArrayElementValue(std::unique_ptr<CVariable>* value, tCString& text,
                              const ScriptEvalContext& context) {
  CVariable* read = nullptr;
  int result = EvaluateParenthesised(&read, text, context);
  if (result == kResultSuccess) {
    // Success here means that no group settled the value, so anything handed out is dropped before
    // the pointer is reused for the full expression.
    delete read;
    read = nullptr;
    result = EvaluateExpression(&read, text, context);
  } else if (result == kResultHandled) {
    result = kResultSuccess;
  }
  // Ownership is taken before the result is tested, so a value that came with a failure is still
  // deleted by the caller's pointer.
  value->reset(read);
  if (result != kResultSuccess) return result;
  return *value ? kResultSuccess : kResultBadParameter;
}

template <typename T>
int CArrayVariable<T>::CheckGrowth(int64_t count) {
  // The limit itself is allowed: 16777216 elements pass, 16777217 are refused. The count is 64
  // bits wide so that callers can add two int counts without overflow.
  return count < 0 || count > kScriptArrayElementLimit ? kResultBadParameter : kResultSuccess;
}

template <typename T>
int CArrayVariable<T>::CheckRange(int index) const {
  if (index >= 0 && index < m_elements.GetCount()) return kResultSuccess;
  ReportError(kResultBadParameter, GetName() + u": Array out of bounds. Index = " + tCString(index));
  return kResultBadParameter;
}

template <typename T>
CVariable* CArrayVariable<T>::CloneChecked(CArrayVariable* clone) const {
  // The copy constructor cannot report that its element copy failed, so a differing count is the
  // sign of it. A null clone skips this test.
  if (clone && clone->m_elements.GetCount() != m_elements.GetCount()) {
    delete clone;
    return nullptr;
  }
  return CheckedClone(clone, *this);
}

template <typename T>
int CArrayVariable<T>::GetElement(CVariable** result, int index) {
  if (const int checked = CheckRange(index)) return checked;
  *result = ElementAt(index);
  return kResultSuccess;
}

template <typename T>
int CArrayVariable<T>::IncrementElement(int) {
  return kResultBadParameter;
}

template <typename T>
int CArrayVariable<T>::DecrementElement(int) {
  return kResultBadParameter;
}

// Works on a copy and writes back only at the end, so a refused operator leaves the element as it
// was. With 5 in the element, "+=" and 3 turn the temporary into 8, which is then stored.
template <typename T>
int CArrayVariable<T>::ApplyOperatorToElement(int index, int code, const CVariable& operand) {
  if (const int checked = CheckRange(index)) return checked;
  std::unique_ptr<CVariable> temporary(ElementAt(index));
  if (!temporary) return kResultCreateFailed;
  CVariable* const applied = temporary->ApplyOperator(code, operand);
  // An operator that changed the temporary in place returns the temporary itself. Any other
  // pointer is a separate new value, or null for a refusal; it is deleted, and the element stays
  // unchanged.
  if (applied != temporary.get()) {
    delete applied;
    return kResultBadParameter;
  }
  StoreElement(index, *temporary);
  return kResultSuccess;
}

template <typename T>
int CArrayVariable<T>::AssignElement(int index, const CVariable& value) {
  return ApplyOperatorToElement(index, kScriptOpAssign, value);
}

template <typename T>
int CArrayVariable<T>::AssignElementFromText(int index, tCString& text,
                                             const ScriptEvalContext& context) {
  // The cast turns a negative index into a huge one, -1 into 4294967295, so a single comparison
  // refuses both ends.
  const uint32_t unsignedIndex = static_cast<uint32_t>(index);
  if (unsignedIndex >= static_cast<uint32_t>(m_elements.GetCount())) {
    ReportError(kResultBadParameter, GetName() + u": Bad array subscript: " + tCString(unsignedIndex));
    return kResultBadParameter;
  }
  TrimScriptSpace(text);
  const int code = TakeLeadingOperator(text);
  // Increment and decrement take no operand, so they must leave before an expression is read.
  // String and flag arrays do not override these two methods and get the base class's refusal.
  if (code == kScriptOpIncrement) return IncrementElement(index);
  if (code == kScriptOpDecrement) return DecrementElement(index);
  CVariable* read = nullptr;
  const int result = EvaluateExpression(&read, text, context);
  std::unique_ptr<CVariable> value(read);
  if (result != kResultSuccess) return result;
  if (!value || value->GetType() == kScriptVarNone) return kResultBadParameter;
  return ApplyOperatorToElement(index, code, *value);
}

template <typename T>
CVariable* CArrayVariable<T>::ApplyOperator(int code, const CVariable& right) {
  // Equal type codes are what make the cast below valid. They also keep int and flag arrays apart,
  // although both store ints.
  if (right.GetType() != GetType()) return nullptr;
  const tCArray<T>& other = static_cast<const CArrayVariable&>(right).m_elements;
  switch (code) {
    case kScriptOpSum: {
      if (CheckGrowth(int64_t{m_elements.GetCount()} + other.GetCount())) return nullptr;
      // The sum is built on a clone, so this array stays untouched and a failed append is thrown
      // away with the clone.
      std::unique_ptr<CVariable> sum(Clone());
      if (!sum) return nullptr;
      auto& sumElements = static_cast<CArrayVariable&>(*sum).m_elements;
      if (sumElements.Append(other) != kResultSuccess) return nullptr;
      return sum.release();
    }
    case kScriptOpEqual:
    case kScriptOpNotEqual: {
      bool equal = m_elements.GetCount() == other.GetCount();
      // Stops at the first difference. A real array that holds a NaN is therefore unequal even to
      // itself.
      for (int i = 0; equal && i < m_elements.GetCount(); ++i)
        equal = ElementsEqual(m_elements[i], other[i]);
      // One expression serves both operators: for equal arrays "==" gives true == true, a true
      // flag, and "!=" gives true == false, a false one.
      return NewFlagResult(equal == (code == kScriptOpEqual));
    }
    // Returning this array, not a new value, tells the caller that the change was made in place.
    case kScriptOpAssign:
      return m_elements.Copy(other) == kResultSuccess ? this : nullptr;
    case kScriptOpAddTo:
      if (CheckGrowth(int64_t{m_elements.GetCount()} + other.GetCount())) return nullptr;
      return m_elements.Append(other) == kResultSuccess ? this : nullptr;
    default:
      return nullptr;
  }
}

template <typename T>
int CArrayVariable<T>::AssignFromText(tCString& text, const ScriptEvalContext& context) {
  if (const int result = StripInitialiserEquals(text)) return result;
  if (ConsumeScriptPrefix(text, u"{")) return SetFromBraceList(text, context);
  CVariable* read = nullptr;
  const int result = EvaluateExpression(&read, text, context);
  std::unique_ptr<CVariable> value(read);
  if (result != kResultSuccess) return result;
  if (!value || value->GetType() != GetType()) return kResultBadParameter;
  m_elements.Copy(static_cast<const CArrayVariable&>(*value).m_elements);
  return kResultSuccess;
}

// A failed element ends the list and keeps those read before it.
template <typename T>
int CArrayVariable<T>::SetFromBraceList(tCString& text, const ScriptEvalContext& context) {
  // The old elements go before the first new one is read, so the list replaces the contents, and
  // "{}" leaves an empty array.
  m_elements.RemoveAll();
  if (const int skipped = SkipListSpace(text)) return skipped;
  for (;;) {
    if (ConsumeScriptPrefix(text, u"}")) return kResultSuccess;
    if (const int skipped = SkipListSpace(text)) return skipped;
    // Text that ends without the closing brace is an error, even if every element in it was good.
    if (text.IsEmpty()) return kResultBadParameter;
    std::unique_ptr<CVariable> value;
    if (const int read = EvaluateArrayElementValue(&value, text, context)) return read;
    if (const int added = AddValue(*value)) return added;
    // The comma is optional, and one before the closing brace adds nothing: "{1, 2,}" gives two
    // elements.
    ConsumeScriptPrefix(text, u",");
    if (const int skipped = SkipListSpace(text)) return skipped;
  }
}

// One element assigned from the value; the added element stays when the
// assignment is refused.
template <typename T>
int CArrayVariable<T>::AddValue(const CVariable& value) {
  const int64_t count = m_elements.GetCount();
  if (CheckGrowth(count + 1)) return kResultBadParameter;
  // The new element must exist before the assignment, because AssignElement refuses an index
  // outside the array.
  if (m_elements.SetSize(static_cast<int>(count + 1)) != kResultSuccess) return kResultOutOfMemory;
  return AssignElement(static_cast<int>(count), value);
}

template <typename T>
int CArrayVariable<T>::InsertValue(int index, const CVariable& value) {
  const int64_t count = m_elements.GetCount();
  // An index past the end counts up to that index: with 3 elements, inserting at 10 is checked as
  // 11, inserting at 1 as 4.
  if (CheckGrowth(std::max<int64_t>(count, index) + 1)) return kResultBadParameter;
  // Opens the place with a blank element and then assigns to it. If the value is refused, the
  // blank stays and the later elements remain shifted.
  if (m_elements.InsertAt(index, T()) != kResultSuccess) return kResultOutOfMemory;
  return AssignElement(index, value);
}

CVariable* CRealArrayVariable::Clone() const {
  return CloneChecked(new (std::nothrow) CRealArrayVariable(*this));
}
CVariable* CRealArrayVariable::ElementAt(int index) const {
  if (index < 0 || index >= m_elements.GetCount()) return nullptr;
  return new (std::nothrow) CRealVariable(m_elements[index]);
}
void CRealArrayVariable::StoreElement(int index, const CVariable& temporary) {
  // The cast relies on the temporary having come from this class's ElementAt; the index was
  // checked by ApplyOperatorToElement.
  m_elements[index] = static_cast<const CRealVariable&>(temporary).GetValue();
}
int CRealArrayVariable::IncrementElement(int index) {
  if (const int checked = CheckRange(index)) return checked;
  // Float precision applies: from 16777216 upwards, adding 1 no longer changes the value.
  m_elements[index] += 1.0f;
  return kResultSuccess;
}
int CRealArrayVariable::DecrementElement(int index) {
  if (const int checked = CheckRange(index)) return checked;
  m_elements[index] -= 1.0f;
  return kResultSuccess;
}

CVariable* CIntArrayVariable::Clone() const {
  return CloneChecked(new (std::nothrow) CIntArrayVariable(*this));
}
CVariable* CIntArrayVariable::ElementAt(int index) const {
  if (index < 0 || index >= m_elements.GetCount()) return nullptr;
  return new (std::nothrow) CIntVariable(m_elements[index]);
}
void CIntArrayVariable::StoreElement(int index, const CVariable& temporary) {
  m_elements[index] = static_cast<const CIntVariable&>(temporary).GetValue();
}
// Wraps at 32 bits as the int kind does.
int CIntArrayVariable::IncrementElement(int index) {
  if (const int checked = CheckRange(index)) return checked;
  // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 becomes
  // -2147483648.
  m_elements[index] = static_cast<int32_t>(static_cast<uint32_t>(m_elements[index]) + 1u);
  return kResultSuccess;
}
int CIntArrayVariable::DecrementElement(int index) {
  if (const int checked = CheckRange(index)) return checked;
  // Unsigned for the same reason, the other way round: -2147483648 becomes 2147483647.
  m_elements[index] = static_cast<int32_t>(static_cast<uint32_t>(m_elements[index]) - 1u);
  return kResultSuccess;
}

CVariable* CStringArrayVariable::Clone() const {
  return CloneChecked(new (std::nothrow) CStringArrayVariable(*this));
}
CVariable* CStringArrayVariable::ElementAt(int index) const {
  if (index < 0 || index >= m_elements.GetCount()) return nullptr;
  auto* element = new (std::nothrow) CStringVariable(m_elements[index]);
  // A string copy that ran out of memory shows only as a wrong length, so a shortened element is
  // never handed out as the real one.
  if (element && element->GetValue().GetLength() != m_elements[index].GetLength()) {
    delete element;
    return nullptr;
  }
  return element;
}
void CStringArrayVariable::StoreElement(int index, const CVariable& temporary) {
  m_elements[index].Assign(static_cast<const CStringVariable&>(temporary).GetValue());
}

CVariable* CFlagArrayVariable::Clone() const {
  return CloneChecked(new (std::nothrow) CFlagArrayVariable(*this));
}
CVariable* CFlagArrayVariable::ElementAt(int index) const {
  if (index < 0 || index >= m_elements.GetCount()) return nullptr;
  // The stored int is wrapped as a flag, so operators on the element follow the flag kind's rules,
  // not the int kind's.
  return new (std::nothrow) CFlagVariable(m_elements[index]);
}
void CFlagArrayVariable::StoreElement(int index, const CVariable& temporary) {
  m_elements[index] = static_cast<const CFlagVariable&>(temporary).GetValue();
}

// The template bodies live in this source file, so each element type needs an instantiation here
// to link elsewhere. The int one serves both int and flag arrays.
template class CArrayVariable<float>;
template class CArrayVariable<int>;
template class CArrayVariable<tCString>;

}  // namespace CScriptVarDef
