/*
 * Runs the methods that a script calls on an array variable. CallMethod takes the name and opening
 * from the text, looks the name up and hands its index to RunMethod, which evaluates the arguments
 * straight from the text and changes the elements; CallMethod then takes the closing. The text is
 * consumed as it is read, so arguments must be evaluated in their written order. Only GetSize sets
 * a result; the other methods leave it null.
 */
#include <algorithm>
#include <memory>
#include <string_view>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypedEvaluation.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptArrayVariable.h"
#include "script/values/ScriptMethodCall.h"

namespace CScriptVarDef {

// The names compare whole and with case; none matches the empty name.
inline constexpr std::u16string_view ScriptArrayMethodNames[] = {
    u"SetSize", u"GetSize", u"Add", u"Copy", u"InsertAt", u"RemoveAt", u"Move"};

namespace {
// The values are indexes into ScriptArrayMethodNames, so both lists must keep the same order and
// grow together.
enum ArrayMethod { kSetSize, kGetSize, kAdd, kCopy, kInsertAt, kRemoveAt, kMove };
}  // namespace

template <typename T>
int CArrayVariable<T>::CallMethod(CVariable** result, tCString& text,
                                  const ScriptEvalContext& context) {
  *result = nullptr;
  tCString name;
  if (const int opened = TakeMethodOpening(text, &name)) return opened;
  const int method = FindMethodName(name, ScriptArrayMethodNames);
  // An unknown name is no error here: the call returns success with a null result, and neither
  // arguments nor closing are read.
  if (method < 0) return kResultSuccess;
  if (const int ran = RunMethod(method, result, text, context)) return ran;
  return TakeMethodClosing(text);
}

template <typename T>
int CArrayVariable<T>::RunMethod(int method, CVariable** result, tCString& text,
                                 const ScriptEvalContext& context) {
  int32_t first = 0;
  // These four begin with an integer, a size or an index. For Add and Copy the text must stay at
  // the value, which is evaluated further down.
  if (method == kSetSize || method == kInsertAt || method == kRemoveAt || method == kMove) {
    if (const int read = EvaluateToInt(&first, text, context)) return read;
  }
  switch (method) {
    case kSetSize:
      if (CheckGrowth(first)) return kResultBadParameter;
      return m_elements.SetSize(first) == kResultSuccess ? kResultSuccess : kResultOutOfMemory;
    case kGetSize:
      *result = NewIntResult(m_elements.GetCount());
      return *result ? kResultSuccess : kResultCreateFailed;
    case kRemoveAt: {
      // The count is optional: RemoveAt(2) asks for one element, RemoveAt(2, 3) for three from
      // index 2.
      int32_t count = 1;
      if (ConsumeScriptPrefix(text, u",")) {
        if (const int read = EvaluateToInt(&count, text, context)) return read;
      }
      m_elements.RemoveAt(first, count);
      return kResultSuccess;
    }
    case kMove: {
      if (!ConsumeScriptPrefix(text, u",")) return kResultBadParameter;
      int32_t to = 0;
      if (const int read = EvaluateToInt(&to, text, context)) return read;
      m_elements.Move(first, to);
      return kResultSuccess;
    }
    default:
      break;
  }

  if (method == kInsertAt && !ConsumeScriptPrefix(text, u",")) return kResultBadParameter;
  // Owns the evaluated argument until the method returns; the pointer to its elements below is
  // valid only as long as this is.
  std::unique_ptr<CVariable> value;
  if (const int read = EvaluateArrayElementValue(&value, text, context)) return read;
  // The equal type is what makes the cast below right. For any other kind the pointer is null, so
  // each case must deal with that before it uses the elements.
  const bool sameKind = value->GetType() == GetType();
  const tCArray<T>* other = sameKind ? &static_cast<const CArrayVariable&>(*value).m_elements : nullptr;
  switch (method) {
    case kAdd:
      if (!sameKind) return AddValue(*value);
      // Added in 64 bits, so that two large counts cannot overflow before the limit is checked.
      if (CheckGrowth(int64_t{m_elements.GetCount()} + other->GetCount())) return kResultBadParameter;
      return m_elements.Append(*other) == kResultSuccess ? kResultSuccess : kResultOutOfMemory;
    case kCopy:
      // Unlike Add and InsertAt, Copy does not take a single value: it needs an array of the same
      // kind.
      if (!sameKind) {
        ReportError(kResultBadParameter, u"Arrays of different types");
        return kResultBadParameter;
      }
      return m_elements.Copy(*other) == kResultSuccess ? kResultSuccess : kResultOutOfMemory;
    default:  // InsertAt: a negative index is refused, never written before the array.
      if (first < 0) return kResultBadParameter;
      if (!sameKind) return InsertValue(first, *value);
      // An index past the end counts toward the new size: inserting 2 elements at index 5 into an
      // array of 3 is checked as 5 + 2 = 7, not 3 + 2.
      if (CheckGrowth(std::max<int64_t>(m_elements.GetCount(), first) + other->GetCount()))
        return kResultBadParameter;
      return m_elements.InsertArrayAt(first, *other) == kResultSuccess ? kResultSuccess
                                                                       : kResultOutOfMemory;
  }
}

// The template bodies stand in this source file, so each element type needs its line here; without
// one, calls from other sources would not link. RunMethod is instantiated along with its caller.
template int CArrayVariable<float>::CallMethod(CVariable**, tCString&, const ScriptEvalContext&);
template int CArrayVariable<int>::CallMethod(CVariable**, tCString&, const ScriptEvalContext&);
template int CArrayVariable<tCString>::CallMethod(CVariable**, tCString&, const ScriptEvalContext&);

}  // namespace CScriptVarDef
