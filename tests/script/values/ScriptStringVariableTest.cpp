#include "script/values/ScriptStringVariable.h"

#include <gtest/gtest.h>

#include "script/values/ScriptOperatorCode.h"
#include "tests/script/values/ScriptOperatorTesting.h"

namespace {

// Numbers and flags join as their text; strings compare for equality only,
// with case.
const OperatorCase kStringCases[] = {
    {Str(u"a"), kScriptOpSum, Real(0.5), "string \"a0.5\""},
    {Str(u"a"), kScriptOpAssign, Real(100000000.0), "= string \"1e+08\""},
    {Str(u"n"), kScriptOpAddTo, Real(2.5), "= string \"n2.5\""},

    {Str(u"n"), kScriptOpSum, Int(-2), "string \"n-2\""},
    {Str(u"a"), kScriptOpAssign, Int(42), "= string \"42\""},
    {Str(u"a"), kScriptOpAddTo, Int(7), "= string \"a7\""},

    {Str(u""), kScriptOpSum, Flag(true), "string \"true\""},
    {Str(u"a"), kScriptOpAssign, Flag(false), "= string \"false\""},
    {Str(u"a"), kScriptOpAddTo, Flag(true), "= string \"atrue\""},

    {Str(u"ab"), kScriptOpSum, Str(u"cd"), "string \"abcd\""},
    {Str(u"abc"), kScriptOpEqual, Str(u"ABC"), "flag false"},
    {Str(u""), kScriptOpEqual, Str(u""), "flag true"},
    {Str(u"ab"), kScriptOpEqual, Str(u"abc"), "flag false"},
    {Str(u"abc"), kScriptOpNotEqual, Str(u"ABC"), "flag true"},
    {Str(u"a"), kScriptOpAssign, Str(u"xyz"), "= string \"xyz\""},
    {Str(u"ab"), kScriptOpAddTo, Str(u"cd"), "= string \"abcd\""},
};

}  // namespace

TEST(ScriptStringVariable, EveryOperatorCodeAgainstEveryKindOfOperand) {
  ExpectOperatorTable(Str(u"a"), kStringCases);
}

TEST(ScriptStringVariable, AssignsAndJoinsItself) {
  CScriptVarDef::CStringVariable text(tCString(u"ab"));
  EXPECT_EQ(text.ApplyOperator(kScriptOpAddTo, text), &text);
  EXPECT_EQ(text.GetValue(), u"abab");
  EXPECT_EQ(text.ApplyOperator(kScriptOpAssign, text), &text);
  EXPECT_EQ(text.GetValue(), u"abab");
}
