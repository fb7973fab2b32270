#pragma once
#include <cstdint>

#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// A signed 32-bit int; its arithmetic wraps. With a real operand a value
// operator makes a real, and a real stored into the int is truncated
// toward zero (clamped beyond the int range, 0 for NaN).
class CIntVariable : public CVariable {
 public:
  CIntVariable() : CVariable(kScriptVarInt) {}
  explicit CIntVariable(int32_t value) : CVariable(kScriptVarInt), m_value(value) {}
  CIntVariable(const CIntVariable&) = default;

  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value; }

  CVariable* Clone() const override;
  CVariable* ApplyOperator(int code, const CVariable& right) override;
  // The initialiser's expression, converted to this kind.
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;
  int Increment() override;
  int Decrement() override;
  int ApplyUnary(int notSeen, int complementSeen, int negate, int notOdd,
                 int complementOdd) override;

 private:
  CVariable* ApplyReal(int code, double x);
  CVariable* ApplyInt(int code, int32_t x);
  CVariable* ApplyFlag(int code, int32_t x);

  int32_t m_value = 0;
};

}  // namespace CScriptVarDef
