#include "script/values/ScriptFlagVariable.h"

#include <gtest/gtest.h>

#include "script/values/ScriptOperatorCode.h"
#include "tests/script/values/ScriptOperatorTesting.h"

namespace {

// Logic with numbers and flags; only a flag compares with a flag. A real
// assigned is truncated before it is tested.
const OperatorCase kFlagCases[] = {
    {Flag(true), kScriptOpLogicalAnd, Real(0.5), "flag true"},
    {Flag(false), kScriptOpLogicalOr, Real(0.0), "flag false"},
    {Flag(true), kScriptOpAssign, Real(0.9), "= flag false"},
    {Flag(false), kScriptOpAssign, Real(-1.5), "= flag true"},

    {Flag(true), kScriptOpLogicalAnd, Int(0), "flag false"},
    {Flag(false), kScriptOpLogicalOr, Int(-3), "flag true"},
    {Flag(false), kScriptOpAssign, Int(-3), "= flag true"},

    {Flag(true), kScriptOpEqual, Flag(true), "flag true"},
    {Flag(true), kScriptOpNotEqual, Flag(false), "flag true"},
    {Flag(true), kScriptOpLogicalAnd, Flag(false), "flag false"},
    {Flag(false), kScriptOpLogicalOr, Flag(true), "flag true"},
    {Flag(true), kScriptOpAssign, Flag(false), "= flag false"},
};

}  // namespace

TEST(ScriptFlagVariable, EveryOperatorCodeAgainstEveryKindOfOperand) {
  ExpectOperatorTable(Flag(true), kFlagCases);
}
