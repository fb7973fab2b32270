/*
 * Supplies the default behaviour of a script value, so that a kind overrides only the operations
 * it supports. Calls with a result pointer set it to null before refusing, which leaves the caller
 * no stale pointer to use or delete.
 */
#include "script/values/ScriptVariable.h"

#include <new>

#include "framework/base/Result.h"

namespace CScriptVarDef {

CVariable* CVariable::Clone() const { return CheckedClone(new (std::nothrow) CVariable(*this), *this); }

CVariable* CVariable::CheckedClone(CVariable* clone, const CVariable& source) {
  // Copying a name reports no failure, so a differing length is the sign that memory ran out. A
  // null clone passes straight through.
  if (clone && clone->GetName().GetLength() != source.GetName().GetLength()) {
    delete clone;
    return nullptr;
  }
  return clone;
}

CVariable* CVariable::ApplyOperator(int, const CVariable&) { return nullptr; }

int CVariable::AssignFromText(tCString&, const ScriptEvalContext&) { return kResultSuccess; }

int CVariable::Increment() { return kResultBadParameter; }

int CVariable::Decrement() { return kResultBadParameter; }

// An even number of any prefix cancels out; an odd one has no meaning here.
int CVariable::ApplyUnary(int, int, int negate, int notOdd, int complementOdd) {
  // The two "seen" arguments are ignored: "!!" arrives with notOdd 0 and succeeds, while "!"
  // arrives with 1 and is refused.
  return negate || notOdd || complementOdd ? kResultBadParameter : kResultSuccess;
}

int CVariable::CallMethod(CVariable** result, tCString&, const ScriptEvalContext&) {
  *result = nullptr;
  return kResultBadParameter;
}

int CVariable::AssignElementFromText(int, tCString&, const ScriptEvalContext&) {
  return kResultBadParameter;
}

int CVariable::GetElement(CVariable** result, int) {
  *result = nullptr;
  return kResultBadParameter;
}

}  // namespace CScriptVarDef
