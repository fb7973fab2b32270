#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "script/values/ScriptVariable.h"

// What the operators of the scalar kinds share.
namespace CScriptVarDef {

// The value of a real or int operand as a double (exact for both); false
// for any other kind.
bool ReadNumber(const CVariable& operand, double* value);

// True, after telling the user "Division by Zero", when the divisor of "/",
// "%", "/=" or "%=" is 0 or -0.
bool RefuseZeroDivisor(double divisor);

// Sum to remainder computed in double precision; the remainder is fmod's,
// with the sign of the left value. The divisor is not zero.
double RealArithmetic(int code, double left, double right);

// Sum to shift right on ints, wrapping at 32 bits. Quotients truncate toward
// zero; INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0. Shift counts
// are taken modulo 32; ">>" keeps the sign. The divisor is not zero.
int32_t IntArithmetic(int code, int32_t left, int32_t right);

// The comparison codes; 1 when it holds.
int CompareNumbers(int code, double left, double right);

// Logical and or or; 1 when it holds.
int ApplyLogical(int code, bool left, bool right);

// New unnamed results, owned by the caller; null when memory runs out. A
// real is rounded to 32 bits.
CVariable* NewRealResult(double value);
CVariable* NewIntResult(int32_t value);
CVariable* NewFlagResult(int value);
CVariable* NewStringResult(const tCString& value);

}  // namespace CScriptVarDef
