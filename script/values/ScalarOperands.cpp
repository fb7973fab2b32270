/*
 * Holds the arithmetic, comparison and result building that the script's scalar operators share.
 * An operator reads its operands as doubles, or works on 32-bit ints, refuses a zero divisor,
 * computes by operator code and wraps the outcome in a new variable. The compute functions do not
 * check for zero themselves, so RefuseZeroDivisor has to come before a quotient or remainder.
 */
#include "script/values/ScalarOperands.h"

#include <cmath>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/WrappingInt.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptOperatorCode.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"

namespace CScriptVarDef {

bool ReadNumber(const CVariable& operand, double* value) {
  switch (operand.GetType()) {
    case kScriptVarReal:
      *value = static_cast<const CRealVariable&>(operand).GetValue();
      return true;
    case kScriptVarInt:
      *value = static_cast<const CIntVariable&>(operand).GetValue();
      return true;
    default:
      // The output is left untouched here, so a caller must test the result before using the
      // value.
      return false;
  }
}

bool RefuseZeroDivisor(double divisor) {
  // Negative zero compares equal to 0.0 and is refused too; NaN does not, and goes on to the
  // arithmetic.
  if (divisor != 0.0) return false;
  ReportError(kResultBadParameter, u"Division by Zero");
  return true;
}

double RealArithmetic(int code, double left, double right) {
  switch (code) {
    case kScriptOpSum:
      return left + right;
    case kScriptOpDifference:
      return left - right;
    case kScriptOpProduct:
      return left * right;
    case kScriptOpQuotient:
      return left / right;
    default:
      // Every code not named above ends here, so only the five arithmetic codes may be passed. The
      // left sign is kept: -7 and 3 give -1.
      return std::fmod(left, right);
  }
}

int32_t IntArithmetic(int code, int32_t left, int32_t right) {
  switch (code) {
    case kScriptOpSum:
      return WrappingAdd(left, right);
    case kScriptOpDifference:
      return WrappingSub(left, right);
    case kScriptOpProduct:
      return WrappingMul(left, right);
    case kScriptOpQuotient:
      // The one quotient that does not fit wraps back to itself.
      return right == -1 ? WrappingNeg(left) : left / right;
    case kScriptOpRemainder:
      // The language leaves INT_MIN % -1 undefined, so a divisor of -1 is answered without the
      // operator; its remainder is 0 for any left value.
      return right == -1 ? 0 : left % right;
    case kScriptOpBitAnd:
      return left & right;
    case kScriptOpBitOr:
      return left | right;
    case kScriptOpBitXor:
      return left ^ right;
    case kScriptOpShiftLeft:
      // Shifting as unsigned keeps bits that reach or pass the sign position well defined. A count
      // of 33 becomes 1, so 1 shifted by 33 gives 2.
      return static_cast<int32_t>(static_cast<uint32_t>(left) << (right & 31));
    default:
      return left >> (right & 31);
  }
}

// With a NaN on either side only "not equal" holds. A code not listed is taken as less or equal.
int CompareNumbers(int code, double left, double right) {
  switch (code) {
    case kScriptOpEqual:
      return left == right;
    case kScriptOpNotEqual:
      return left != right;
    case kScriptOpGreater:
      return left > right;
    case kScriptOpLess:
      return left < right;
    case kScriptOpGreaterOrEqual:
      return left >= right;
    default:
      return left <= right;
  }
}

// Both sides arrive already evaluated, so nothing is short-circuited here; any code but the
// logical and counts as or.
int ApplyLogical(int code, bool left, bool right) {
  return code == kScriptOpLogicalAnd ? (left && right) : (left || right);
}

CVariable* NewRealResult(double value) {
  // A float holds 24 significant bits, so 16777217 comes out as 16777216.
  return new (std::nothrow) CRealVariable(static_cast<float>(value));
}

CVariable* NewIntResult(int32_t value) { return new (std::nothrow) CIntVariable(value); }

CVariable* NewFlagResult(int value) { return new (std::nothrow) CFlagVariable(value); }

CVariable* NewStringResult(const tCString& value) {
  CStringVariable* result = new (std::nothrow) CStringVariable();
  // A string that could not be stored is given up, so the caller sees null for either kind of
  // failure and never a half-made result.
  if (result && result->SetValue(value) != kResultSuccess) {
    delete result;
    return nullptr;
  }
  return result;
}

}  // namespace CScriptVarDef
