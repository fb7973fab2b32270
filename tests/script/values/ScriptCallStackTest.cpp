#include "script/values/ScriptCallStack.h"

#include <gtest/gtest.h>

#include "script/values/ScriptFileContext.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptOwnershipTesting.h"

namespace {

// A caller inside one enclosing block, with a variable in each scope.
void EnterCaller(ScriptFileContext& context, Deletions& deletions) {
  ScriptCallFrame& frame = context.frame;
  frame.line = 12;
  frame.resumeText = u"rest of the line";
  Declare(frame.current.variables, deletions, u"outer");
  ASSERT_EQ(ScriptScopeStack::Push(frame, u""), 0);
  frame.current.flowState = kScriptFlowFor;
  frame.current.resumePosition = 300;
  Declare(frame.current.variables, deletions, u"caller");
}

// What the call does after saving the frame: marks the boundary and opens
// the function's body.
void EnterFunction(ScriptFileContext& context, Deletions& deletions) {
  ScriptCallFrame& frame = context.frame;
  frame.current.flowState = kScriptFlowCallBoundary;
  frame.resumeText = u"";
  frame.line = 40;
  ASSERT_EQ(ScriptScopeStack::Push(frame, u"Paint"), 0);
  Declare(frame.current.variables, deletions, u"local");
}

}  // namespace

// The return closes the function's scopes down to the boundary first; an
// unwinding reset does not. Either way the caller comes back whole and the
// function's variables are deleted once.
TEST(ScriptCallStack, PopBringsTheCallerBackWithItsVariables) {
  for (bool closedToTheBoundary : {true, false}) {
    Deletions deletions;
    ScriptFileContext context;
    EnterCaller(context, deletions);
    ASSERT_EQ(ScriptCallStack::Push(context), 0);
    ASSERT_EQ(context.callStack.GetCount(), 1);
    EXPECT_EQ(context.frame.scopes.GetCount(), 0);
    EXPECT_NE(context.frame.current.variables.Find(u"caller"), nullptr);
    EXPECT_EQ(context.callStack[0].current.variables.GetCount(), 0);
    EnterFunction(context, deletions);
    if (closedToTheBoundary) ScriptScopeStack::Pop(context.frame);

    ScriptCallStack::Pop(context);
    EXPECT_EQ(deletions, (Deletions{{"local", 1}})) << closedToTheBoundary;
    EXPECT_EQ(context.callStack.GetCount(), 0);
    ScriptCallFrame& frame = context.frame;
    EXPECT_EQ(frame.line, 12);
    EXPECT_EQ(frame.resumeText, u"rest of the line");
    EXPECT_EQ(frame.current.flowState, kScriptFlowFor);
    EXPECT_EQ(frame.current.resumePosition, 300);
    EXPECT_NE(frame.current.variables.Find(u"caller"), nullptr);
    ASSERT_EQ(frame.scopes.GetCount(), 1);
    EXPECT_NE(frame.scopes[0].variables.Find(u"outer"), nullptr);

    ScriptScopeStack::Pop(frame);
    EXPECT_EQ(deletions, (Deletions{{"local", 1}, {"caller", 1}}));
  }
}

TEST(ScriptCallStack, PopWithoutASavedFrameChangesNothing) {
  Deletions deletions;
  ScriptFileContext context;
  context.frame.line = 3;
  Declare(context.frame.current.variables, deletions, u"x");
  ScriptCallStack::Pop(context);
  EXPECT_EQ(context.frame.line, 3);
  EXPECT_NE(context.frame.current.variables.Find(u"x"), nullptr);
  EXPECT_TRUE(deletions.empty());
}

TEST(ScriptCallStack, The202ndCallTellsOfTheOverflowAndChangesNothing) {
  RecordingMessageBox box;
  ScriptFileContext context;
  for (int i = 0; i < 201; ++i) ASSERT_EQ(ScriptCallStack::Push(context), 0) << i;
  EXPECT_TRUE(box.boxes.empty());
  ASSERT_EQ(ScriptScopeStack::Push(context.frame, u"f"), 0);
  EXPECT_EQ(ScriptCallStack::Push(context), 6);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Stack overflow");
  EXPECT_EQ(box.boxes[0].caption, u"Message");
  EXPECT_EQ(context.callStack.GetCount(), 201);
  EXPECT_EQ(context.frame.scopes.GetCount(), 1);
}

TEST(ScriptCallStack, APushWithoutMemoryChangesNothing) {
  Deletions deletions;
  ScriptFileContext context;
  EnterCaller(context, deletions);
  context.frame.current.name = u"a name long enough to need a buffer";
  for (int allowed = 0;; ++allowed) {
    int result;
    {
      AllocationFailure failing(allowed);
      result = ScriptCallStack::Push(context);
    }
    if (result == 0) break;
    EXPECT_EQ(result, 5);
    EXPECT_EQ(context.callStack.GetCount(), 0);
    EXPECT_EQ(context.frame.scopes.GetCount(), 1);
  }
  EXPECT_EQ(context.callStack[0].current.name, u"a name long enough to need a buffer");
  EXPECT_EQ(context.callStack[0].resumeText, u"rest of the line");
  EXPECT_TRUE(deletions.empty());
}
