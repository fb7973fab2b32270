/*
 * Runs assignment statements against the fixture's variables and checks the result code, the
 * target's value and the unread rest of the text in one string. A failing statement must leave the
 * target as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace {

class ScriptAssignment : public ScriptEvalFixture {
 protected:
  // The result, the target's value afterwards and the text left.
  std::string Assign(const char16_t* target, const char16_t* statement) {
    // ExecuteAssignment shortens this string as it reads, so what remains afterwards is the unread
    // rest.
    tCString text(statement);
    const int result = current.Find(target)->ExecuteAssignment(text, context);
    return std::to_string(result) + ", " + ValueOf(target) + ", \"" +
           tCString(text.View().data(), text.GetLength()).ToNarrow() + "\"";
  }
};

}  // namespace

TEST_F(ScriptAssignment, ChangesTheTargetOnlyThroughAnAssigningOperator) {
  const struct {
    const char16_t* target;
    const char16_t* statement;
    const char* expected;
  } cases[] = {
      {u"i", u"++ and more", "0, int 8, \"and more\""},
      {u"i", u"--", "0, int 6, \"\""},
      {u"i", u" = 3", "0, int 3, \"\""},
      {u"i", u"= i + 1;", "0, int 8, \";\""},
      {u"i", u"+= 2 * 3", "0, int 13, \"\""},
      {u"i", u"<<= 1", "0, int 14, \"\""},
      {u"r", u"= 3", "0, real 3, \"\""},
      {u"s", u"+= 1", "0, string \"ab1\", \"\""},
      {u"f", u"++", "6, flag true, \"\""},
      // Operators that make a new value, or none at all, change nothing.
      {u"i", u"+ 1", "6, int 7, \"\""},
      {u"i", u"== 7", "6, int 7, \"\""},
      {u"i", u"5", "6, int 7, \"\""},
      {u"i", u"=", "6, int 7, \"\""},
      {u"i", u"= s", "6, int 7, \"\""},
      {u"i", u"= 1 +", "6, int 7, \"\""},
  };
  for (const auto& c : cases) {
    // Puts i back to 7, because the cases before it may have changed it. The other targets are not
    // reset, so none of them is changed twice in the table.
    current.Find(u"i")->ApplyOperator(18, *Make(Int(7)));
    EXPECT_EQ(Assign(c.target, c.statement), c.expected) << tCString(c.statement).ToNarrow();
  }
  // Even the refused statements report by result code alone and open no message box.
  EXPECT_TRUE(box.boxes.empty());
}

TEST_F(ScriptAssignment, HandsABraceListAfterAPlainAssignmentOverWhole) {
  // The trailing comment goes to the row along with the list, and no text is left over.
  EXPECT_EQ(Assign(u"row", u"= {1, 2} // c"), "0, type 8, \"\"");
  EXPECT_EQ(Row().assigned, u"{1, 2} // c");
  Row().assigned.clear();
  // After "+=" the brace list is an expression, which it is not.
  EXPECT_EQ(Assign(u"row", u"+= {1}"), "6, type 8, \"{1}\"");
  EXPECT_EQ(Row().assigned, u"");
}
