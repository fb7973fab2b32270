/*
 * Runs script expressions through the fixture's Evaluate and checks the result code, the value in
 * words and the text left unread. Tables of such cases go through ExpectCases, while checks on
 * message boxes, on lasting changes to a variable or on generated text call Evaluate themselves.
 * The fixture is built anew for each test, so a change such as row.Grow() lasts across the steps
 * of one test and no further. The lookup of names through nested scopes is tested without the
 * fixture, on lists built by hand.
 */
#include "script/interpreter/ScriptExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "script/interpreter/ScriptNesting.h"
#include "script/values/ScriptCallFrame.h"
#include "tests/script/interpreter/ScriptEvalTesting.h"

namespace {

struct ExpressionCase {
  const char16_t* text;
  int result;
  std::string value;
  const char16_t* rest;
};

// Sends the expected operand through the same Make and Describe as a computed value, so the tables
// don't depend on how Describe words a kind.
std::string Shown(const Operand& operand) { return Describe(Make(operand).get()); }

class ScriptExpression : public ScriptEvalFixture {
 protected:
  void ExpectCases(std::initializer_list<ExpressionCase> cases) {
    for (const ExpressionCase& c : cases) {
      const Evaluated got = Evaluate(c.text);
      EXPECT_EQ(got.result, c.result) << tCString(c.text).ToNarrow();
      // A refused expression must hand back no value, so the value column counts only on success
      // and rows that fail leave it empty.
      EXPECT_EQ(got.value, got.result == 0 ? c.value : "none") << tCString(c.text).ToNarrow();
      EXPECT_EQ(got.rest, c.rest) << tCString(c.text).ToNarrow();
    }
  }
};

}  // namespace

// Each row gives another result if the order is wrong: "1 << 2 + 1" is 1 << 3 = 8 and not 4 + 1 =
// 5, and "10-4-3" is 3 and not 10 - 1 = 9. In the long row 8 / 4 * 2 must be 4, so that 1 + 6 - 4
// + 1 makes 4.
TEST_F(ScriptExpression, AppliesTighterLevelsFirstAndEqualLevelsFromTheLeft) {
  ExpectCases({
      {u"2+3*4", 0, Shown(Int(14)), u""},
      {u"2*3+4", 0, Shown(Int(10)), u""},
      {u"10-4-3", 0, Shown(Int(3)), u""},
      {u"8 / 4 / 2", 0, Shown(Int(1)), u""},
      {u"1 << 2 + 1", 0, Shown(Int(8)), u""},
      // "==" first would compare an int with a flag, which is refused.
      {u"1 < 2 == true", 0, Shown(Flag(true)), u""},
      {u"true || false && false", 0, Shown(Flag(true)), u""},
      {u"1 + 2 * 3 - 8 / 4 * 2 + 1", 0, Shown(Int(4)), u""},
      {u"2 * (3 + 4)", 0, Shown(Int(14)), u""},
      {u"(2 + 3) * 4", 0, Shown(Int(20)), u""},
      {u"-(2 + 3) * 2", 0, Shown(Int(-10)), u""},
  });
}

// Blanks before the stopping place are used up, but the stopping character stays for the caller,
// which may need the bracket or comma. An operator that has been read demands an operand, so "1 +"
// is refused where "i j" merely ends.
TEST_F(ScriptExpression, EndsBeforeWhatIsNoOperatorAndDropsAComment) {
  ExpectCases({
      {u"i j", 0, Shown(Int(7)), u"j"},
      {u"i + 1) + 2", 0, Shown(Int(8)), u") + 2"},
      {u"i;", 0, Shown(Int(7)), u";"},
      {u"i, 2", 0, Shown(Int(7)), u", 2"},
      {u"i ]", 0, Shown(Int(7)), u"]"},
      {u"i {", 0, Shown(Int(7)), u"{"},
      {u"i // the rest", 0, Shown(Int(7)), u""},
      {u"5 !x", 0, Shown(Int(5)), u"!x"},
      {u"1 +", 6, "", u""},
      {u"i++", 6, "", u""},
      {u"i ++ 1", 6, "", u""},
  });
}

// A sign belongs to the number only straight after the "e": "2E2+1" is 200 + 1 = 201. 1.0e39 is
// past the largest float, about 3.4e38, and becomes infinity instead of being refused. "5!" is
// refused, although "5 !x" with a blank ends cleanly after the 5.
TEST_F(ScriptExpression, ReadsNumberForms) {
  ExpectCases({
      {u"0x1F", 0, Shown(Int(31)), u""},
      {u"0X1f", 0, Shown(Int(31)), u""},
      {u"42", 0, Shown(Int(42)), u""},
      {u".5", 0, Shown(Real(0.5)), u""},
      {u"2.", 0, Shown(Real(2.0)), u""},
      {u"1.5e-3", 0, Shown(Real(1.5e-3)), u""},
      // An exponent is read whole, whatever its sign and the digits before
      // the point: a real as a recorder or a C library writes it.
      {u"1.5e+3", 0, Shown(Real(1500.0)), u""},
      {u"12.5e-3", 0, Shown(Real(12.5e-3)), u""},
      {u"3e5", 0, Shown(Real(3e5)), u""},
      {u"1e-05", 0, Shown(Real(1e-05)), u""},
      {u"2E2+1", 0, Shown(Real(201.0)), u""},
      {u"3e", 6, "", u""},
      {u"1.0e39", 0, Shown(Real(INFINITY)), u""},
      {u"0.5.5", 6, "", u""},
      {u"5!", 6, "", u""},
  });
}

// Repeated prefixes are applied one by one, so "--i" negates twice and gives 7 instead of counting
// down. Reals take only the minus, flags only the "!", and strings and rows none.
TEST_F(ScriptExpression, AppliesPrefixesByTheKindOfOperand) {
  ExpectCases({
      {u"!5", 0, Shown(Flag(false)), u""},
      {u"!!5", 0, Shown(Flag(true)), u""},
      {u"-5", 0, Shown(Int(-5)), u""},
      {u"- -5", 0, Shown(Int(5)), u""},
      {u"~0", 0, Shown(Int(-1)), u""},
      {u"-1.5", 0, Shown(Real(-1.5)), u""},
      {u"!1.5", 6, "", u""},
      {u"~1.5", 6, "", u""},
      {u"-i", 0, Shown(Int(-7)), u""},
      {u"--i", 0, Shown(Int(7)), u""},
      {u"!!i", 0, Shown(Flag(true)), u""},
      {u"~i", 0, Shown(Int(-8)), u""},
      {u"-r", 0, Shown(Real(-2.5)), u""},
      {u"!r", 6, "", u""},
      {u"!f", 0, Shown(Flag(false)), u""},
      {u"-f", 6, "", u""},
      {u"~f", 6, "", u""},
      {u"s", 0, Shown(Str(u"ab")), u""},
      {u"-s", 6, "", u""},
      {u"!s", 6, "", u""},
      {u"-(2)", 0, Shown(Int(-2)), u""},
      // A group's value takes the prefixes itself: an int stays an int.
      {u"!(0)", 0, Shown(Int(1)), u""},
      {u"-(\"a\")", 6, "", u""},
      {u"-row", 6, "", u""},
  });
  // An operand of the wrong kind is refused silently, unlike an unknown name, which brings up a
  // message.
  EXPECT_TRUE(box.boxes.empty());
}

// Only these words ignore case; names of variables must match exactly.
TEST_F(ScriptExpression, ReadsBooleanWordsInAnyCase) {
  ExpectCases({
      {u"true", 0, Shown(Flag(true)), u""},
      {u"TRUE", 0, Shown(Flag(true)), u""},
      {u"Yes", 0, Shown(Flag(true)), u""},
      {u"False", 0, Shown(Flag(false)), u""},
      {u"nO", 0, Shown(Flag(false)), u""},
      {u"!No", 0, Shown(Flag(true)), u""},
      {u"!!yes", 0, Shown(Flag(true)), u""},
  });
}

// An unclosed literal is refused with its text still in place, opening quote included.
TEST_F(ScriptExpression, ReadsAStringLiteralToTheFirstQuoteWithoutABackslash) {
  ExpectCases({
      {u"\"ab\"", 0, Shown(Str(u"ab")), u""},
      {u"\"\"", 0, Shown(Str(u"")), u""},
      // The backslash stays out of the value: the literal's escape.
      {u"\"a\\\"b\"", 0, Shown(Str(u"a\"b")), u""},
      // A literal ending in a backslash runs on to the next quote.
      {u"\"ab\\\" + \"c\"", 0, Shown(Str(u"ab\" + ")), u"c\""},
      {u"\"a\" + 1", 0, Shown(Str(u"a1")), u""},
      {u"\"a\" + s", 0, Shown(Str(u"aab")), u""},
      {u"\"abc", 6, "", u"\"abc"},
  });
}

// The rows share one i, and "i += 2 * 3" comes to 7 + 6 = 13, not 5 + 6 = 11, although "i = 5" ran
// before it.
TEST_F(ScriptExpression, AssignmentsActOnCopiesAndLeaveNamedVariablesAlone) {
  AddNamed(current, u"a", Make(Int(1)).release());
  AddNamed(current, u"b", Make(Int(2)).release());
  ExpectCases({
      {u"a = b = i", 0, Shown(Int(7)), u""},
      {u"i = 5", 0, Shown(Int(5)), u""},
      {u"i += 2 * 3", 0, Shown(Int(13)), u""},
      {u"s += 1", 0, Shown(Str(u"ab1")), u""},
  });
  EXPECT_EQ(ValueOf(u"a"), Shown(Int(1)));
  EXPECT_EQ(ValueOf(u"b"), Shown(Int(2)));
  EXPECT_EQ(ValueOf(u"i"), Shown(Int(7)));
  EXPECT_EQ(ValueOf(u"s"), Shown(Str(u"ab")));
}

// The prefix global_ alone decides where a name is looked up: global_local does exist in the
// current list and is still not found.
TEST_F(ScriptExpression, FindsGlobalNamesOnlyAmongTheGlobals) {
  AddNamed(current, u"global_local", Make(Int(1)).release());
  ExpectCases({
      {u"global_g + 1", 0, Shown(Int(101)), u""},
      {u"global_local", 6, "", u""},
  });
}

TEST_F(ScriptExpression, AnUnknownNameIsShownOnceAndRefused) {
  const Evaluated got = Evaluate(u"1 + nothing * 2");
  EXPECT_EQ(got.result, 6);
  EXPECT_EQ(got.value, "none");
  // Exactly one box: the refusal travels up through the pending operators without being reported
  // again.
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].caption, u"Error.");
  EXPECT_EQ(box.boxes[0].text,
            u"Bad parameter has been passed.\nnothing : No such variable or function name.");
}

// The division by zero stands first in the text, yet the box names the unknown variable, so no
// operator was applied before the reading was over.
TEST_F(ScriptExpression, ReadsAllOperandsBeforeApplyingAnyOperator) {
  EXPECT_EQ(Evaluate(u"1 / 0 + nothing").result, 6);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_NE(box.boxes[0].text.find(u"nothing : No such"), std::u16string::npos);
}

// An element is a row of its own, so row[1].First() is 20 and row[1 + 1].Size() is 1. Nothing()
// reports success but yields no value, which an operand must have, so the expression is refused.
TEST_F(ScriptExpression, TakesSubscriptsAndMethodsOfAVariable) {
  ExpectCases({
      {u"row[1].First() + 1", 0, Shown(Int(21)), u""},
      {u"row[0] ", 0, "type 8", u""},
      {u"row[1 + 1].Size()", 0, Shown(Int(1)), u""},
      {u"row[9]", 6, "", u""},
      {u"row[1", 6, "", u""},
      {u"row.Nothing()", 6, "", u""},
      {u"row[0].Nothing()", 6, "", u""},
      {u"row.Fail()", 6, "", u""},
      {u"i[0]", 6, "", u""},
  });
  // A method after a subscript acts on the element's copy, one without a
  // subscript on the named variable itself.
  EXPECT_EQ(Evaluate(u"row[0].Grow()").value, Shown(Int(2)));
  EXPECT_EQ(Row().Count(), 3);
  EXPECT_EQ(Evaluate(u"row.Grow()").value, Shown(Int(4)));
  EXPECT_EQ(Row().Count(), 4);
  // Brackets yield a copy as a subscript does: the copy grows from 4 to 5 and the named row stays
  // at 4.
  EXPECT_EQ(Evaluate(u"(row).Grow()").value, Shown(Int(5)));
  EXPECT_EQ(Row().Count(), 4);
}

// The file error shows that a call got as far as the manager, with its arguments and closing
// bracket used up. Commas between arguments may be missing or trail. A broken list gets 6 instead,
// and act, which returns nothing, is refused before its brackets are read.
TEST_F(ScriptExpression, CallsAUserFunctionThroughTheScriptManager) {
  // The manager plays no script: every call that reaches it fails for want
  // of the script file, its arguments freed.
  ExpectCases({
      {u"twice(3) + 1", kResultInvalidFile, "", u"+ 1"},
      {u"twice(1 2, i,) + 1", kResultInvalidFile, "", u"+ 1"},
      {u"twice(1,", 6, "", u""},
      {u"twice(", 6, "", u""},
      {u"twice 3", 6, "", u"3"},
      {u"act()", 6, "", u"()"},
  });
  EXPECT_TRUE(box.boxes.empty());
  SetApplicationScriptManager(nullptr);
  EXPECT_EQ(Evaluate(u"twice(3)").result, 24);
}

// An argument that reads no text at all could never end its list.
TEST_F(ScriptExpression, RefusesAnArgumentThatReadsNoText) {
  AddNamed(current, u"", Make(Int(1)).release());
  EXPECT_EQ(Evaluate(u"twice(]").result, 6);
}

// The limit itself must still work and one level more must fail. The "-(" row expects 1 because an
// even number of minus signs cancels out, so an odd kMaxNestedLevels would need -1 there.
TEST_F(ScriptExpression, RefusesNestingDeeperThanTheLimit) {
  auto nested = [](int depth, const std::u16string& open, const std::u16string& close) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += u"1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  const int limit = ScriptNestingLevel::kMaxNestedLevels;
  EXPECT_EQ(Evaluate(nested(limit, u"(", u")").c_str()).value, Shown(Int(1)));
  EXPECT_EQ(Evaluate(nested(limit + 1, u"(", u")").c_str()).result, 6);
  EXPECT_EQ(Evaluate(nested(limit, u"-(", u")").c_str()).value, Shown(Int(1)));
  EXPECT_EQ(Evaluate(nested(limit + 1, u"1 + -(", u")").c_str()).result, 6);
  // Far more open brackets than the limit: the refusal has to come from counting levels, before
  // the recursion can exhaust the stack.
  EXPECT_EQ(Evaluate(std::u16string(100000, u'(').c_str()).result, 6);
  EXPECT_EQ(Evaluate(nested(1000, u"row[", u"]").c_str()).result, 6);
  // Length alone nests nothing.
  std::u16string sum = u"1";
  for (int i = 1; i < 5000; ++i) sum += u"+1";
  EXPECT_EQ(Evaluate(sum.c_str()).value, Shown(Int(5000)));
}

// The first scope holds outer 1, the second outer 2 and middle 3. Finding 1 for outer shows that
// the scope pushed first wins.
TEST(FindScriptVariable, LooksInTheCurrentListThenTheScopesOutermostFirst) {
  ScriptCallFrame frame;
  AddNamed(frame.current.variables, u"outer", Make(Int(1)).release());
  ASSERT_EQ(ScriptScopeStack::Push(frame, u""), 0);
  AddNamed(frame.current.variables, u"outer", Make(Int(2)).release());
  AddNamed(frame.current.variables, u"middle", Make(Int(3)).release());
  ASSERT_EQ(ScriptScopeStack::Push(frame, u""), 0);
  AddNamed(frame.current.variables, u"middle", Make(Int(4)).release());
  CScriptVarList current;
  AddNamed(current, u"inner", Make(Int(5)).release());

  auto found = [&](const char16_t* name) {
    return Describe(FindScriptVariable(name, &current, &frame.scopes, nullptr));
  };
  EXPECT_EQ(found(u"outer"), "int 1");
  EXPECT_EQ(found(u"middle"), "int 3");
  EXPECT_EQ(found(u"inner"), "int 5");
  // No list of globals was given, so a global_ name must come back as not found instead of
  // reaching through the null pointer.
  EXPECT_EQ(found(u"global_x"), "none");
  EXPECT_EQ(found(u"Inner"), "none");
}
