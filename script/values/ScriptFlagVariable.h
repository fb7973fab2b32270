#pragma once
#include <cstdint>

#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// A truth value held as the int 0 (false) or 1 (true).
class CFlagVariable : public CVariable {
 public:
  CFlagVariable() : CVariable(kScriptVarFlag) {}
  // Any non-zero value is true.
  explicit CFlagVariable(int32_t value) : CVariable(kScriptVarFlag), m_value(value ? 1 : 0) {}
  CFlagVariable(const CFlagVariable&) = default;

  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value ? 1 : 0; }

  CVariable* Clone() const override;
  CVariable* ApplyOperator(int code, const CVariable& right) override;
  // The initialiser's expression, converted to this kind.
  int AssignFromText(tCString& text, const ScriptEvalContext& context) override;
  int ApplyUnary(int notSeen, int complementSeen, int negate, int notOdd,
                 int complementOdd) override;

 private:
  int32_t m_value = 0;
};

}  // namespace CScriptVarDef
