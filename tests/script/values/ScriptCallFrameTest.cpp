#include "script/values/ScriptCallFrame.h"

#include <gtest/gtest.h>

#include "tests/script/values/ScriptOwnershipTesting.h"

TEST(ScriptCallFrame, ResetDeletesEveryScopeButKeepsTheBlockId) {
  Deletions deletions;
  ScriptCallFrame frame;
  CScriptVarDef::CVariable* slot = nullptr;
  frame.current.blockId = 4;
  Declare(frame.current.variables, deletions, u"a", 1);
  ASSERT_EQ(ScriptScopeStack::Push(frame, u"f"), 0);
  Declare(frame.current.variables, deletions, u"b", 2);
  frame.line = 9;
  frame.resultSlot = &slot;
  frame.resumeText = u"rest";

  frame.Reset();
  EXPECT_EQ(deletions, (Deletions{{"a", 1}, {"b", 1}}));
  EXPECT_EQ(frame.scopes.GetCount(), 0);
  EXPECT_EQ(frame.line, 0);
  EXPECT_EQ(frame.resultSlot, nullptr);
  EXPECT_TRUE(frame.resumeText.IsEmpty());
  EXPECT_TRUE(frame.current.name.IsEmpty());
  EXPECT_EQ(frame.current.flowState, kScriptFlowNone);
  EXPECT_EQ(frame.current.blockId, 4);
}
