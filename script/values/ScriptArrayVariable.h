#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Array.h"
#include "framework/base/WideString.h"
#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// No array grows past this many elements: about 256 MB of strings at
// worst, so a script cannot take all memory in one call.
inline constexpr int64_t kScriptArrayElementLimit = 16777216;

// A growable list of elements of one scalar kind. An element read,
// assigned or changed by an operator behaves exactly as a scalar variable
// of its kind, because the work is done by that kind on a temporary.
// An element value as a brace list and the methods read it: a leading
// group alone, else the whole expression. 0 with a value; 6 without one.
int EvaluateArrayElementValue(std::unique_ptr<CVariable>* value, tCString& text,
                              const ScriptEvalContext& context);

template <typename T>
class CArrayVariable : public CVariable {
 public:
  const tCArray<T>& GetElements() const { return m_elements; }
  tCArray<T>& GetElements() { return m_elements; }

  // "+", "==" and "!=" with an array of the same type code give a new
  // value; "=" and "+=" change this array. Anything else: null.
  CVariable* ApplyOperator(int code, const CVariable& right) override;
  // A brace list, or an expression giving an array of this type code.
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;
  // SetSize, GetSize, Add, Copy, InsertAt, RemoveAt and Move.
  int CallMethod(CVariable** result, tCString& text, const ScriptEvalContext& context) override;
  // A statement on one element: the index is checked as unsigned.
  int AssignElementFromText(int index, tCString& text, const ScriptEvalContext& context) override;
  int GetElement(CVariable** result, int index) override;

  // A new unnamed scalar holding a copy of the element; null for an index
  // outside the array or without memory.
  virtual CVariable* ElementAt(int index) const = 0;
  virtual int IncrementElement(int index);
  virtual int DecrementElement(int index);
  // The element kind's own operator on a temporary holding the element:
  // only an assignment that the kind accepts changes the element.
  int ApplyOperatorToElement(int index, int code, const CVariable& operand);
  int AssignElement(int index, const CVariable& value);

 protected:
  explicit CArrayVariable(ScriptVarType type) : CVariable(type) {}
  // The clone's elements are checked by CloneChecked.
  CArrayVariable(const CArrayVariable& source) : CVariable(source) { m_elements.Copy(source.m_elements); }

  // A clone whose elements found no memory is no clone.
  CVariable* CloneChecked(CArrayVariable* clone) const;
  // Stores the value of a temporary of the element kind.
  virtual void StoreElement(int index, const CVariable& temporary) = 0;
  // 0 when the index lies inside; else the user is told and 6 returned.
  int CheckRange(int index) const;
  // Growth that would pass the element limit is refused: 6.
  static int CheckGrowth(int64_t count);

  tCArray<T> m_elements{-1};

 private:
  int SetFromBraceList(tCString& text, const ScriptEvalContext& context);
  int RunMethod(int method, CVariable** result, tCString& text, const ScriptEvalContext& context);
  int AddValue(const CVariable& value);
  int InsertValue(int index, const CVariable& value);
};

class CRealArrayVariable : public CArrayVariable<float> {
 public:
  CRealArrayVariable() : CArrayVariable(kScriptVarRealArray) {}
  CVariable* Clone() const override;
  CVariable* ElementAt(int index) const override;
  int IncrementElement(int index) override;
  int DecrementElement(int index) override;

 protected:
  void StoreElement(int index, const CVariable& temporary) override;
};

class CIntArrayVariable : public CArrayVariable<int> {
 public:
  CIntArrayVariable() : CArrayVariable(kScriptVarIntArray) {}
  CVariable* Clone() const override;
  CVariable* ElementAt(int index) const override;
  int IncrementElement(int index) override;
  int DecrementElement(int index) override;

 protected:
  void StoreElement(int index, const CVariable& temporary) override;
};

class CStringArrayVariable : public CArrayVariable<tCString> {
 public:
  CStringArrayVariable() : CArrayVariable(kScriptVarStringArray) {}
  CVariable* Clone() const override;
  CVariable* ElementAt(int index) const override;

 protected:
  void StoreElement(int index, const CVariable& temporary) override;
};

// Flags kept as ints 0 or 1: the int array's storage and methods.
class CFlagArrayVariable : public CArrayVariable<int> {
 public:
  CFlagArrayVariable() : CArrayVariable(kScriptVarFlagArray) {}
  CVariable* Clone() const override;
  CVariable* ElementAt(int index) const override;

 protected:
  void StoreElement(int index, const CVariable& temporary) override;
};

}  // namespace CScriptVarDef
