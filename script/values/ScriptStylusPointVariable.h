#pragma once
#include "framework/base/PenSample.h"
#include "script/values/ScriptVariable.h"

namespace CScriptVarDef {

// A pen sample with its two words. The kind keeps its place in the family,
// but no script can make one: the factory refuses its type code, so beyond
// copying it has only the base's refusals.
class CStylusPointVariable : public CVariable {
 public:
  CStylusPointVariable() : CVariable(kScriptVarStylusPoint) {}
  CStylusPointVariable(const CStylusPointVariable&) = default;

  const SStylusPoint& GetValue() const { return m_value; }
  void SetValue(const SStylusPoint& value) { m_value = value; }

  CVariable* Clone() const override;

 private:
  SStylusPoint m_value;
};

}  // namespace CScriptVarDef
