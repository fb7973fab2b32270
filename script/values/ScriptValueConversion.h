#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptVariable.h"

// A value read as one wanted type, for the typed evaluation and for the
// variables' assignment from text. Each gives 0 with the output written, or
// 6 with the output unchanged for a kind that does not convert. Reals
// become ints through the one defined truncation, whatever their range.
namespace CScriptVarDef {

enum class FlagAsInt { kRefused, kZeroOrOne };

// An int, or a real truncated toward zero; a flag as 0 or 1 only when asked.
int ConvertToInt(const CVariable& value, FlagAsInt flags, int32_t* out);
// An int's bits, or the low 32 bits of a real truncated to 64 bits.
int ConvertToIntBits(const CVariable& value, uint32_t* out);
// A real, or an int rounded to the nearest real.
int ConvertToReal(const CVariable& value, float* out);
// A flag, or whether a number is not zero (a NaN is not zero).
int ConvertToFlag(const CVariable& value, int32_t* out);
// A string, an int as "%d", a real as "%g", a flag as "true" or "false";
// also 5 when the text finds no memory.
int ConvertToString(const CVariable& value, tCString* out);

}  // namespace CScriptVarDef
