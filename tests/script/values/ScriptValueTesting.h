#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "script/values/ScriptFileVariable.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"
#include "script/values/ScriptStylusPointVariable.h"
#include "tests/framework/base/WideStringPrinter.h"

// A value as the tables of the tests write it.
struct Operand {
  ScriptVarType type;
  double number = 0.0;
  const char16_t* text = u"";
};
inline Operand Real(double value) { return {kScriptVarReal, value}; }
inline Operand Int(int32_t value) { return {kScriptVarInt, static_cast<double>(value)}; }
inline Operand Flag(bool value) { return {kScriptVarFlag, value ? 1.0 : 0.0}; }
inline Operand Str(const char16_t* value) { return {kScriptVarString, 0.0, value}; }
inline Operand File() { return {kScriptVarFile}; }
inline Operand StylusPoint() { return {kScriptVarStylusPoint}; }

inline std::unique_ptr<CScriptVarDef::CVariable> Make(const Operand& operand) {
  using namespace CScriptVarDef;
  switch (operand.type) {
    case kScriptVarReal:
      return std::make_unique<CRealVariable>(static_cast<float>(operand.number));
    case kScriptVarInt:
      return std::make_unique<CIntVariable>(static_cast<int32_t>(operand.number));
    case kScriptVarFlag:
      return std::make_unique<CFlagVariable>(operand.number != 0.0);
    case kScriptVarString:
      return std::make_unique<CStringVariable>(tCString(operand.text));
    case kScriptVarFile:
      return std::make_unique<CFileVariable>();
    default:
      return std::make_unique<CStylusPointVariable>();
  }
}

// "real 3.75", "int -3", "flag true", "string \"a0.5\"", "file"; "none" for
// no variable.
inline std::string Describe(const CScriptVarDef::CVariable* variable) {
  using namespace CScriptVarDef;
  if (!variable) return "none";
  char number[32];
  switch (variable->GetType()) {
    case kScriptVarReal:
      std::snprintf(number, sizeof number, "%.9g",
                    static_cast<const CRealVariable*>(variable)->GetValue());
      return std::string("real ") + number;
    case kScriptVarInt:
      return "int " + std::to_string(static_cast<const CIntVariable*>(variable)->GetValue());
    case kScriptVarFlag:
      return static_cast<const CFlagVariable*>(variable)->GetValue() ? "flag true" : "flag false";
    case kScriptVarString:
      return "string \"" + static_cast<const CStringVariable*>(variable)->GetValue().ToNarrow() +
             "\"";
    case kScriptVarFile:
      return "file";
    default:
      return "type " + std::to_string(variable->GetType());
  }
}
