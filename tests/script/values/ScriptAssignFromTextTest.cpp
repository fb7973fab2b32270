/*
 * Checks how a variable takes the value of an expression given as text. Each row evaluates one
 * text against a bool, int, real or string variable and compares both the result code and the
 * variable's value afterwards. A refused text returns 6 and must leave the old value and show no
 * box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/interpreter/ScriptEvalContext.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptValueTesting.h"

TEST(AssignFromText, ConvertsTheExpressionsValueToTheVariablesKind) {
  // The leading "=" may be missing, as in "5". An int drops the fraction, so -2.7 becomes -2, and
  // stops at its limit, so 3000000000.0 becomes 2147483647. A comparison suits an int or a string
  // but not a real.
  const struct {
    Operand variable;
    const char16_t* text;
    int result;
    const char* after;
  } cases[] = {
      {Flag(false), u"= 0.5", 0, "flag true"},
      {Flag(false), u"= 3 - 3", 0, "flag false"},
      {Flag(true), u"= \"x\"", 6, "flag true"},
      {Int(1), u"= -2.7", 0, "int -2"},
      {Int(1), u"= 1 < 2", 0, "int 1"},
      {Int(1), u"= 3000000000.0", 0, "int 2147483647"},
      {Int(1), u"5", 0, "int 5"},
      {Int(1), u"= \"7\"", 6, "int 1"},
      {Real(1), u"= 3", 0, "real 3"},
      {Real(1), u"= 1 < 2", 6, "real 1"},
      {Str(u"s"), u"= 7", 0, "string \"7\""},
      {Str(u"s"), u"= 0.25", 0, "string \"0.25\""},
      {Str(u"s"), u"= 1 < 2", 0, "string \"true\""},
      {Str(u"s"), u"= \"a\" + 1", 0, "string \"a1\""},
      {Str(u"s"), u"=", 6, "string \"s\""},
      {Real(1), u" \t ", 6, "real 1"},
      {Int(1), u"= 1 +", 6, "int 1"},
  };
  RecordingMessageBox box;
  for (const auto& c : cases) {
    std::unique_ptr<CScriptVarDef::CVariable> variable = Make(c.variable);
    tCString text(c.text);
    EXPECT_EQ(variable->AssignFromText(text, {}), c.result) << tCString(c.text).ToNarrow();
    EXPECT_EQ(Describe(variable.get()), c.after) << tCString(c.text).ToNarrow();
  }
  EXPECT_TRUE(box.boxes.empty());
}
