/*
 * Checks how int and real values refuse an operand, by applying operators from a table and looking
 * at the result and at the message boxes shown. Division and remainder by zero must show one box,
 * while an operand of an unsuitable kind must show none.
 */
#include "script/values/ScalarOperands.h"

#include <gtest/gtest.h>

#include "script/values/ScriptOperatorCode.h"
#include "tests/script/values/ScriptOperatorTesting.h"

// The one refusal an operator tells the user about, once, before it gives
// no result; the left value stays.
TEST(ScalarOperands, DivisionByZeroIsReportedOnceAndLeavesTheLeftValue) {
  // Covers the plain and the assigning codes, for int and real on either side. Negative zero is
  // included because it compares equal to zero and must be refused like it.
  const OperatorCase cases[] = {
      {Int(5), kScriptOpQuotient, Int(0), "refused"},
      {Int(5), kScriptOpRemainder, Int(0), "refused"},
      {Int(5), kScriptOpDivideBy, Int(0), "refused"},
      {Int(5), kScriptOpRemainderBy, Int(0), "refused"},
      {Int(5), kScriptOpQuotient, Real(0.0), "refused"},
      {Int(5), kScriptOpRemainderBy, Real(-0.0), "refused"},
      {Real(5.0), kScriptOpQuotient, Real(-0.0), "refused"},
      {Real(5.0), kScriptOpRemainder, Int(0), "refused"},
      {Real(5.0), kScriptOpDivideBy, Int(0), "refused"},
      {Real(5.0), kScriptOpRemainderBy, Real(0.0), "refused"},
  };
  for (const OperatorCase& c : cases) {
    // A new box for each case, so that the count of one below belongs to that case alone.
    RecordingMessageBox box;
    EXPECT_EQ(Apply(c), c.expected) << Describe(Make(c.left).get()) << ", code " << c.code;
    ASSERT_EQ(box.boxes.size(), 1u) << Describe(Make(c.left).get()) << ", code " << c.code;
    EXPECT_EQ(box.boxes[0].text, u"Bad parameter has been passed.\nDivision by Zero");
    EXPECT_EQ(box.boxes[0].caption, u"Error.");
  }
}

// A refused operand is refused before its value is looked at.
TEST(ScalarOperands, ARefusedZeroOperandShowsNothing) {
  // Flag(false) would be zero if it were converted, so a box here would mean that the value was
  // tested before the kind. The shift refuses a real operand in the same way.
  const OperatorCase cases[] = {
      {Int(5), kScriptOpQuotient, Flag(false), "refused"},
      {Real(5.0), kScriptOpRemainder, Flag(false), "refused"},
      {Int(5), kScriptOpShiftLeftBy, Real(0.0), "refused"},
  };
  RecordingMessageBox box;
  for (const OperatorCase& c : cases) EXPECT_EQ(Apply(c), c.expected) << c.code;
  EXPECT_TRUE(box.boxes.empty());
}
