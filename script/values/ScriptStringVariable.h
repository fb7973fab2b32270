#pragma once
#include <cstdint>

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
  // Left, Right, Mid, Find and Length give a new value; ToUpper, ToLower,
  // Trim, ClipLeft, ClipRight and SetHex change this string.
  int CallMethod(CVariable** result, tCString& text, const ScriptEvalContext& context) override;

 private:
  tCString m_value;
};

// "0x0" and two or four upper-case hexadecimal digits.
tCString FormatHex8(uint8_t value);
tCString FormatHex16(uint16_t value);

}  // namespace CScriptVarDef
