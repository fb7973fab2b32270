#include "script/values/ScriptScopeStack.h"

#include <gtest/gtest.h>

#include "script/values/ScriptCallFrame.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptOwnershipTesting.h"
#include "tests/script/values/ScriptValueTesting.h"

TEST(ScriptScopeStack, PushThenPopKeepsTheEnclosingVariablesAndDeletesTheInnerOnes) {
  Deletions deletions;
  ScriptCallFrame frame;
  frame.line = 7;
  ScriptScope& current = frame.current;
  current.blockId = 4;
  current.name = u"Events";
  current.flowState = kScriptFlowWhile;
  current.resumePosition = 1234;
  current.resumeLine = 5;
  current.openLine = 2;
  Declare(current.variables, deletions, u"outer", 1);

  ASSERT_EQ(ScriptScopeStack::Push(frame, u""), 0);
  EXPECT_EQ(frame.scopes.GetCount(), 1);
  EXPECT_EQ(current.variables.GetCount(), 0);
  EXPECT_TRUE(current.name.IsEmpty());
  EXPECT_EQ(current.flowState, kScriptFlowNone);
  EXPECT_EQ(current.openLine, 7);
  EXPECT_EQ(current.blockId, 4);
  EXPECT_EQ(current.resumePosition, 1234);
  EXPECT_EQ(current.resumeLine, 5);
  Declare(current.variables, deletions, u"inner", 2);
  current.flowState = kScriptFlowFor;

  ScriptScopeStack::Pop(frame);
  EXPECT_EQ(deletions, (Deletions{{"inner", 1}}));
  EXPECT_EQ(frame.scopes.GetCount(), 0);
  EXPECT_EQ(Describe(current.variables.Find(u"outer")), "int 1");
  EXPECT_EQ(current.variables.GetCount(), 1);
  EXPECT_EQ(current.name, u"Events");
  EXPECT_EQ(current.flowState, kScriptFlowWhile);
  EXPECT_EQ(current.openLine, 2);
  EXPECT_EQ(current.resumePosition, 1234);
  EXPECT_EQ(current.resumeLine, 5);
}

TEST(ScriptScopeStack, PoppingAnEmptyStackChangesNothing) {
  Deletions deletions;
  ScriptCallFrame frame;
  frame.current.name = u"Header";
  Declare(frame.current.variables, deletions, u"kept", 3);
  ScriptScopeStack::Pop(frame);
  EXPECT_TRUE(deletions.empty());
  EXPECT_EQ(Describe(frame.current.variables.Find(u"kept")), "int 3");
  EXPECT_EQ(frame.current.name, u"Header");
}

TEST(ScriptScopeStack, The202ndPushTellsOfTheOverflowAndChangesNothing) {
  Deletions deletions;
  ScriptCallFrame frame;
  RecordingMessageBox box;
  for (int i = 0; i < 201; ++i) ASSERT_EQ(ScriptScopeStack::Push(frame, u"block"), 0) << i;
  EXPECT_TRUE(box.boxes.empty());
  frame.current.name = u"innermost";
  Declare(frame.current.variables, deletions, u"x", 8);

  EXPECT_EQ(ScriptScopeStack::Push(frame, u"one too many"), 6);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Stack overflow");
  EXPECT_EQ(box.boxes[0].caption, u"Message");
  EXPECT_EQ(frame.scopes.GetCount(), 201);
  EXPECT_EQ(frame.current.name, u"innermost");
  EXPECT_EQ(Describe(frame.current.variables.Find(u"x")), "int 8");

  for (int i = 0; i < 201; ++i) ScriptScopeStack::Pop(frame);
  EXPECT_EQ(frame.scopes.GetCount(), 0);
  EXPECT_EQ(deletions, (Deletions{{"x", 1}}));
}

TEST(ScriptScopeStack, APushWithoutMemoryChangesNothing) {
  Deletions deletions;
  ScriptCallFrame frame;
  frame.current.name = u"outer";
  Declare(frame.current.variables, deletions, u"x", 1);
  for (int allowed = 0;; ++allowed) {
    int result;
    {
      AllocationFailure failing(allowed);
      result = ScriptScopeStack::Push(frame, u"a long enough name for its own buffer");
    }
    if (result == 0) break;
    EXPECT_EQ(result, 5);
    EXPECT_EQ(frame.scopes.GetCount(), 0);
    EXPECT_EQ(frame.current.name, u"outer");
    EXPECT_NE(frame.current.variables.Find(u"x"), nullptr);
  }
  EXPECT_EQ(frame.current.name, u"a long enough name for its own buffer");
  EXPECT_TRUE(deletions.empty());
}
