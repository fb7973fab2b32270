#include "script/values/ScriptIntVariable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "script/values/ScriptOperatorCode.h"
#include "tests/script/values/ScriptOperatorTesting.h"

namespace {

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

// With a real the value operators make reals; stored into the int, a real
// is truncated (clamped beyond the int range, 0 for NaN). "+=" truncates the
// real first, the other compound assignments the result.
const OperatorCase kIntCases[] = {
    {Int(7), kScriptOpSum, Real(0.5), "real 7.5"},
    {Int(7), kScriptOpDifference, Real(0.5), "real 6.5"},
    {Int(7), kScriptOpProduct, Real(0.5), "real 3.5"},
    {Int(7), kScriptOpQuotient, Real(2.0), "real 3.5"},
    {Int(7), kScriptOpRemainder, Real(2.5), "real 2"},
    {Int(16777217), kScriptOpSum, Real(0.0), "real 16777216"},
    {Int(2), kScriptOpEqual, Real(2.0), "flag true"},
    {Int(2), kScriptOpNotEqual, Real(2.5), "flag true"},
    {Int(3), kScriptOpGreater, Real(2.5), "flag true"},
    {Int(3), kScriptOpLess, Real(2.5), "flag false"},
    {Int(2), kScriptOpGreaterOrEqual, Real(2.0), "flag true"},
    {Int(2), kScriptOpLessOrEqual, Real(1.5), "flag false"},
    {Int(7), kScriptOpLogicalAnd, Real(0.0), "flag false"},
    {Int(0), kScriptOpLogicalOr, Real(0.5), "flag true"},
    {Int(7), kScriptOpAssign, Real(-2.9), "= int -2"},
    {Int(7), kScriptOpAssign, Real(3e9), "= int 2147483647"},
    {Int(7), kScriptOpAssign, Real(-3e9), "= int -2147483648"},
    {Int(7), kScriptOpAssign, Real(std::nan("")), "= int 0"},
    {Int(1), kScriptOpAddTo, Real(0.6), "= int 1"},
    {Int(kMax), kScriptOpAddTo, Real(1.0), "= int -2147483648"},
    {Int(1), kScriptOpSubtractFrom, Real(0.6), "= int 0"},
    {Int(100000001), kScriptOpMultiplyBy, Real(1.0), "= int 100000001"},
    {Int(kMax), kScriptOpMultiplyBy, Real(2.0), "= int 2147483647"},
    {Int(7), kScriptOpDivideBy, Real(2.0), "= int 3"},
    {Int(-7), kScriptOpRemainderBy, Real(2.5), "= int -2"},

    {Int(kMax), kScriptOpSum, Int(1), "int -2147483648"},
    {Int(kMin), kScriptOpDifference, Int(1), "int 2147483647"},
    {Int(65536), kScriptOpProduct, Int(65537), "int 65536"},
    {Int(7), kScriptOpQuotient, Int(2), "int 3"},
    {Int(-7), kScriptOpQuotient, Int(2), "int -3"},
    {Int(kMin), kScriptOpQuotient, Int(-1), "int -2147483648"},
    {Int(-7), kScriptOpRemainder, Int(2), "int -1"},
    {Int(kMin), kScriptOpRemainder, Int(-1), "int 0"},
    {Int(6), kScriptOpBitAnd, Int(3), "int 2"},
    {Int(6), kScriptOpBitOr, Int(3), "int 7"},
    {Int(6), kScriptOpBitXor, Int(3), "int 5"},
    {Int(1), kScriptOpShiftLeft, Int(33), "int 2"},
    {Int(-1), kScriptOpShiftLeft, Int(31), "int -2147483648"},
    {Int(-8), kScriptOpShiftRight, Int(1), "int -4"},
    {Int(2), kScriptOpEqual, Int(2), "flag true"},
    {Int(2), kScriptOpNotEqual, Int(2), "flag false"},
    {Int(3), kScriptOpGreater, Int(2), "flag true"},
    {Int(3), kScriptOpLess, Int(2), "flag false"},
    {Int(2), kScriptOpGreaterOrEqual, Int(2), "flag true"},
    {Int(3), kScriptOpLessOrEqual, Int(2), "flag false"},
    {Int(7), kScriptOpLogicalAnd, Int(-2), "flag true"},
    {Int(0), kScriptOpLogicalOr, Int(0), "flag false"},
    {Int(7), kScriptOpAssign, Int(-3), "= int -3"},
    {Int(kMax), kScriptOpAddTo, Int(1), "= int -2147483648"},
    {Int(7), kScriptOpSubtractFrom, Int(2), "= int 5"},
    {Int(7), kScriptOpMultiplyBy, Int(-2), "= int -14"},
    {Int(-7), kScriptOpDivideBy, Int(2), "= int -3"},
    {Int(kMin), kScriptOpDivideBy, Int(-1), "= int -2147483648"},
    {Int(-7), kScriptOpRemainderBy, Int(2), "= int -1"},
    {Int(6), kScriptOpBitAndWith, Int(3), "= int 2"},
    {Int(6), kScriptOpBitOrWith, Int(3), "= int 7"},
    {Int(6), kScriptOpBitXorWith, Int(3), "= int 5"},
    {Int(-8), kScriptOpShiftLeftBy, Int(1), "= int -16"},
    {Int(-8), kScriptOpShiftRightBy, Int(33), "= int -4"},

    {Int(7), kScriptOpLogicalAnd, Flag(false), "flag false"},
    {Int(0), kScriptOpLogicalOr, Flag(true), "flag true"},
    {Int(7), kScriptOpAssign, Flag(true), "= int 1"},
    {Int(7), kScriptOpAssign, Flag(false), "= int 0"},
};

}  // namespace

TEST(ScriptIntVariable, EveryOperatorCodeAgainstEveryKindOfOperand) {
  ExpectOperatorTable(Int(7), kIntCases);
}
