#pragma once
#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// A 32-bit float. Operators take real and int operands, computing in double
// precision and rounding the result back to 32 bits.
class CRealVariable : public CVariable {
 public:
  CRealVariable() : CVariable(kScriptVarReal) {}
  explicit CRealVariable(float value) : CVariable(kScriptVarReal), m_value(value) {}
  CRealVariable(const CRealVariable&) = default;

  float GetValue() const { return m_value; }
  void SetValue(float value) { m_value = value; }

  CVariable* Clone() const override;
  CVariable* ApplyOperator(int code, const CVariable& right) override;
  // The initialiser's expression, converted to this kind.
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;
  int Increment() override;
  int Decrement() override;
  int ApplyUnary(int notSeen, int complementSeen, int negate, int notOdd,
                 int complementOdd) override;

 private:
  float m_value = 0.0f;
};

}  // namespace CScriptVarDef
