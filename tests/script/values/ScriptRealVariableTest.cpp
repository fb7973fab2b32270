#include "script/values/ScriptRealVariable.h"

#include <gtest/gtest.h>

#include "script/values/ScriptOperatorCode.h"
#include "tests/script/values/ScriptOperatorTesting.h"

namespace {

// Reals and ints only, a flag not even for "="; computed in double
// precision and rounded to 32 bits.
const OperatorCase kRealCases[] = {
    {Real(1.5), kScriptOpSum, Real(2.25), "real 3.75"},
    {Real(1.5), kScriptOpDifference, Real(2.25), "real -0.75"},
    {Real(1.5), kScriptOpProduct, Real(2.0), "real 3"},
    {Real(7.5), kScriptOpQuotient, Real(2.0), "real 3.75"},
    {Real(-7.5), kScriptOpRemainder, Real(2.0), "real -1.5"},
    {Real(2.0), kScriptOpEqual, Real(2.0), "flag true"},
    {Real(2.0), kScriptOpNotEqual, Real(2.0), "flag false"},
    {Real(2.5), kScriptOpGreater, Real(2.0), "flag true"},
    {Real(2.5), kScriptOpLess, Real(2.0), "flag false"},
    {Real(2.0), kScriptOpGreaterOrEqual, Real(2.0), "flag true"},
    {Real(2.5), kScriptOpLessOrEqual, Real(2.0), "flag false"},
    {Real(7.5), kScriptOpAssign, Real(-0.25), "= real -0.25"},
    {Real(1.5), kScriptOpAddTo, Real(2.25), "= real 3.75"},
    {Real(1.5), kScriptOpSubtractFrom, Real(2.25), "= real -0.75"},
    {Real(1.5), kScriptOpMultiplyBy, Real(2.0), "= real 3"},
    {Real(7.5), kScriptOpDivideBy, Real(2.0), "= real 3.75"},
    {Real(-7.5), kScriptOpRemainderBy, Real(2.0), "= real -1.5"},

    {Real(16777216.0), kScriptOpSum, Int(1), "real 16777216"},
    {Real(0.5), kScriptOpDifference, Int(2), "real -1.5"},
    {Real(0.5), kScriptOpProduct, Int(3), "real 1.5"},
    {Real(7.5), kScriptOpQuotient, Int(2), "real 3.75"},
    {Real(-7.5), kScriptOpRemainder, Int(2), "real -1.5"},
    {Real(2.0), kScriptOpEqual, Int(2), "flag true"},
    {Real(2.5), kScriptOpNotEqual, Int(2), "flag true"},
    {Real(2.5), kScriptOpGreater, Int(2), "flag true"},
    {Real(2.5), kScriptOpLess, Int(3), "flag true"},
    {Real(2.0), kScriptOpGreaterOrEqual, Int(3), "flag false"},
    {Real(2.0), kScriptOpLessOrEqual, Int(2), "flag true"},
    {Real(7.5), kScriptOpAssign, Int(16777217), "= real 16777216"},
    {Real(0.5), kScriptOpAddTo, Int(2), "= real 2.5"},
    {Real(0.5), kScriptOpSubtractFrom, Int(2), "= real -1.5"},
    {Real(0.5), kScriptOpMultiplyBy, Int(3), "= real 1.5"},
    {Real(7.5), kScriptOpDivideBy, Int(2), "= real 3.75"},
    {Real(-7.5), kScriptOpRemainderBy, Int(2), "= real -1.5"},
};

}  // namespace

TEST(ScriptRealVariable, EveryOperatorCodeAgainstEveryKindOfOperand) {
  ExpectOperatorTable(Real(7.5), kRealCases);
}
