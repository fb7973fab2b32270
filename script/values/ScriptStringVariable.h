#pragma once
#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// Text. Reals, ints and flags join a string as their text; strings compare
// only for equality.
class CStringVariable : public CVariable {
 public:
  CStringVariable() : CVariable(kScriptVarString) {}
  explicit CStringVariable(const tCString& value) : CVariable(kScriptVarString), m_value(value) {}
  CStringVariable(const CStringVariable&) = default;

  const tCString& GetValue() const { return m_value; }
  // 0, or 5 when the text finds no memory.
  int SetValue(const tCString& value) { return m_value.Assign(value); }

  CVariable* Clone() const override;
  CVariable* ApplyOperator(int code, const CVariable& right) override;
  // The initialiser's expression, converted to this kind.
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;

 private:
  tCString m_value;
};

}  // namespace CScriptVarDef
