#pragma once
#include <cstdint>

// The type code every script value carries. Code 0 only marks a search key
// made from a name; no listed variable has it.
enum ScriptVarType : int32_t {
  kScriptVarNone = 0,
  kScriptVarReal = 1,
  kScriptVarInt = 2,
  kScriptVarString = 3,
  kScriptVarFlag = 4,
  kScriptVarStylusPoint = 5,
  kScriptVarFile = 6,
  kScriptVarRealArray = 7,
  kScriptVarIntArray = 8,
  kScriptVarStringArray = 9,
  kScriptVarFlagArray = 10,
};
