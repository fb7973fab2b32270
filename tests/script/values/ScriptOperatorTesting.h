#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptValueTesting.h"

struct OperatorCase {
  Operand left;
  int code;
  Operand right;
  const char* expected;
};

// What applying the operator gives: a new value ("int 3"), the receiver's
// value after an assignment ("= int 3"), or "refused". A value operator's
// result must be unnamed, and only an assignment may change an operand.
inline std::string Apply(const OperatorCase& c) {
  std::unique_ptr<CScriptVarDef::CVariable> left = Make(c.left);
  std::unique_ptr<CScriptVarDef::CVariable> right = Make(c.right);
  left->SetName(u"left");
  const std::string leftBefore = Describe(left.get());
  const std::string rightBefore = Describe(right.get());
  CScriptVarDef::CVariable* result = left->ApplyOperator(c.code, *right);
  std::string outcome;
  if (result == left.get()) {
    outcome = "= " + Describe(left.get());
  } else {
    std::unique_ptr<CScriptVarDef::CVariable> owned(result);
    outcome = result ? Describe(result) : "refused";
    if (result && !result->GetName().IsEmpty()) outcome += " (named)";
    if (Describe(left.get()) != leftBefore) outcome += " (left became " + Describe(left.get()) + ")";
  }
  if (Describe(right.get()) != rightBefore) outcome += " (right changed)";
  return outcome;
}

// Every code from -1 to 31 against an operand of every kind: the cases give
// the outcomes of the pairs they name, every other pair is refused, and none
// shows a message.
inline void ExpectOperatorTable(const Operand& left, std::span<const OperatorCase> cases) {
  RecordingMessageBox box;
  for (const OperatorCase& c : cases)
    EXPECT_EQ(Apply(c), c.expected) << Describe(Make(c.left).get()) << ", code " << c.code << ", "
                                    << Describe(Make(c.right).get());
  const Operand rights[] = {Real(2.0), Int(2), Flag(true), Str(u"b"), File(), StylusPoint()};
  for (int code = -1; code <= 31; ++code) {
    for (const Operand& right : rights) {
      const bool listed = std::any_of(cases.begin(), cases.end(), [&](const OperatorCase& c) {
        return c.code == code && c.right.type == right.type;
      });
      if (!listed) {
        EXPECT_EQ(Apply({left, code, right, ""}), "refused")
            << Describe(Make(left).get()) << ", code " << code << ", " << Describe(Make(right).get());
      }
    }
  }
  EXPECT_TRUE(box.boxes.empty());
}
