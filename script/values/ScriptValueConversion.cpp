/*
 * Reads a script value as an int, raw bits, a float, a flag or text. Each function settles whether
 * the kind converts before it writes the output. Numbers mostly come through ReadNumber, while
 * flags, strings and raw bits are picked out by type code.
 */
#include "script/values/ScriptValueConversion.h"

#include "framework/base/FloatRounding.h"
#include "framework/base/FormatString.h"
#include "framework/base/Result.h"
#include "script/values/ScalarOperands.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"

namespace CScriptVarDef {

namespace {

// Larger than any text "%d" or "%g" makes, the terminating zero included.
constexpr int kIntTextSize = 16;
constexpr int kRealTextSize = 30;

// These casts check nothing, so GetType must have matched the kind before IntOf, RealOf or FlagOf
// is called.
int32_t IntOf(const CVariable& value) { return static_cast<const CIntVariable&>(value).GetValue(); }
float RealOf(const CVariable& value) { return static_cast<const CRealVariable&>(value).GetValue(); }
int32_t FlagOf(const CVariable& value) {
  return static_cast<const CFlagVariable&>(value).GetValue();
}

}  // namespace

// Reals and ints are read as doubles, which hold both exactly, so each
// conversion below rounds once.
int ConvertToInt(const CVariable& value, FlagAsInt flags, int32_t* out) {
  // A flag must be caught here, as ReadNumber does not take it for a number; with kRefused it goes
  // on to that refusal.
  if (value.GetType() == kScriptVarFlag && flags == FlagAsInt::kZeroOrOne) {
    *out = FlagOf(value) ? 1 : 0;
    return kResultSuccess;
  }
  double number;
  if (!ReadNumber(value, &number)) return kResultBadParameter;
  *out = TruncateToInt(number);
  return kResultSuccess;
}

int ConvertToIntBits(const CVariable& value, uint32_t* out) {
  switch (value.GetType()) {
    case kScriptVarInt:
      *out = static_cast<uint32_t>(IntOf(value));
      return kResultSuccess;
    // Truncating to 64 bits first keeps reals beyond the signed 32-bit range: 3000000000.0 keeps
    // its value as unsigned bits, and -1.0 gives 0xFFFFFFFF.
    case kScriptVarReal:
      *out = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(RealOf(value))));
      return kResultSuccess;
    default:
      return kResultBadParameter;
  }
}

int ConvertToReal(const CVariable& value, float* out) {
  double number;
  // The int 16777217 is exact as a double and becomes 16777216 only in the cast to float.
  if (!ReadNumber(value, &number)) return kResultBadParameter;
  *out = static_cast<float>(number);
  return kResultSuccess;
}

int ConvertToFlag(const CVariable& value, int32_t* out) {
  if (value.GetType() == kScriptVarFlag) {
    *out = FlagOf(value) ? 1 : 0;
    return kResultSuccess;
  }
  // The number is tested without truncation, so 0.5 is true although it converts to the int 0.
  double number;
  if (!ReadNumber(value, &number)) return kResultBadParameter;
  *out = number != 0.0;
  return kResultSuccess;
}

int ConvertToString(const CVariable& value, tCString* out) {
  tChar number[kRealTextSize];
  switch (value.GetType()) {
    case kScriptVarString:
      return out->Assign(static_cast<const CStringVariable&>(value).GetValue());
    case kScriptVarInt:
      // The longest int text, -2147483648, takes 11 characters and a zero, within kIntTextSize.
      FormatString(number, kIntTextSize, u"%d", static_cast<int>(IntOf(value)));
      return out->Assign(number);
    case kScriptVarReal:
      // "%g" keeps six significant digits: 1234567 becomes "1.23457e+06".
      FormatString(number, kRealTextSize, u"%g", static_cast<double>(RealOf(value)));
      return out->Assign(number);
    case kScriptVarFlag:
      return out->Assign(FlagOf(value) ? u"true" : u"false");
    default:
      return kResultBadParameter;
  }
}

}  // namespace CScriptVarDef
