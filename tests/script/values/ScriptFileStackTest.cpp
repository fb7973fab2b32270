#include "script/values/ScriptFileStack.h"

#include <gtest/gtest.h>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/script/values/ScriptOwnershipTesting.h"

namespace {

// A running file with a function, a suspended call and scopes, each holding
// variables named after the file.
void RunFile(ScriptFileContext& context, Deletions& deletions, const std::u16string& file) {
  context.file = new tCFile();
  context.reference = new tCFRef();
  ASSERT_EQ(context.functions.AddKey(new CScriptVarDef::CFunction(file.c_str(), 0, 1, 1)), 0);
  Declare(context.frame.current.variables, deletions, (file + u" caller").c_str());
  ASSERT_EQ(ScriptScopeStack::Push(context.frame, u""), 0);
  Declare(context.frame.current.variables, deletions, (file + u" block").c_str());
  ASSERT_EQ(ScriptCallStack::Push(context), 0);
  context.frame.current.flowState = kScriptFlowCallBoundary;
  ASSERT_EQ(ScriptScopeStack::Push(context.frame, u"f"), 0);
  Declare(context.frame.current.variables, deletions, (file + u" local").c_str());
}

}  // namespace

TEST(ScriptFileStack, PushSuspendsTheRunningFileAndPopResumesIt) {
  Deletions deletions;
  ScriptFileStack stack;
  ScriptFileContext running;
  RunFile(running, deletions, u"a");
  running.frame.current.blockId = 4;
  tCFile* file = running.file;

  ASSERT_EQ(stack.Push(running), 0);
  EXPECT_EQ(stack.GetCount(), 1);
  EXPECT_EQ(running.file, nullptr);
  EXPECT_EQ(running.reference, nullptr);
  EXPECT_EQ(running.functions.GetCount(), 0);
  EXPECT_EQ(running.callStack.GetCount(), 0);
  EXPECT_EQ(running.frame.scopes.GetCount(), 0);
  EXPECT_EQ(running.frame.current.variables.GetCount(), 0);
  EXPECT_EQ(running.frame.current.blockId, 4);

  Declare(running.frame.current.variables, deletions, u"nested");
  stack.Pop(running);
  EXPECT_EQ(deletions, (Deletions{{"nested", 1}}));
  EXPECT_EQ(stack.GetCount(), 0);
  EXPECT_EQ(running.file, file);
  EXPECT_EQ(running.functions.FindByName(u"a"), 0);
  EXPECT_EQ(running.callStack.GetCount(), 1);
  EXPECT_NE(running.frame.current.variables.Find(u"a local"), nullptr);
}

TEST(ScriptFileStack, PopOnAnEmptyStackGivesANewContext) {
  Deletions deletions;
  ScriptFileStack stack;
  ScriptFileContext receiver;
  RunFile(receiver, deletions, u"a");
  receiver.frame.current.blockId = 4;
  stack.Pop(receiver);
  EXPECT_EQ(receiver.file, nullptr);
  EXPECT_EQ(receiver.reference, nullptr);
  EXPECT_EQ(receiver.functions.GetCount(), 0);
  EXPECT_EQ(receiver.callStack.GetCount(), 0);
  EXPECT_EQ(receiver.frame.scopes.GetCount(), 0);
  EXPECT_EQ(receiver.frame.current.variables.GetCount(), 0);
  EXPECT_EQ(receiver.frame.current.blockId, 0);
  EXPECT_EQ(deletions, (Deletions{{"a block", 1}, {"a caller", 1}, {"a local", 1}}));
}

TEST(ScriptFileStack, The12thFileTellsOfTheOverflowAndChangesNothing) {
  RecordingMessageBox box;
  ScriptFileStack stack;
  ScriptFileContext running;
  for (int i = 0; i < 11; ++i) ASSERT_EQ(stack.Push(running), 0) << i;
  EXPECT_TRUE(box.boxes.empty());
  running.file = new tCFile();
  EXPECT_EQ(stack.Push(running), 16);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"File Stack overflow");
  EXPECT_EQ(box.boxes[0].caption, u"Message");
  EXPECT_EQ(stack.GetCount(), 11);
  EXPECT_NE(running.file, nullptr);
}

// Three files deep, each inside a call and a block: every variable has one
// owner, so destroying it all deletes each exactly once.
TEST(ScriptFileStack, DestroyingNestedFilesDeletesEveryVariableOnce) {
  Deletions deletions;
  {
    ScriptFileStack stack;
    ScriptFileContext running;
    RunFile(running, deletions, u"a");
    ASSERT_EQ(stack.Push(running), 0);
    RunFile(running, deletions, u"b");
    ASSERT_EQ(stack.Push(running), 0);
    RunFile(running, deletions, u"c");
    EXPECT_TRUE(deletions.empty());
  }
  Deletions once;
  for (const char* file : {"a", "b", "c"})
    for (const char* scope : {" block", " caller", " local"}) once[std::string(file) + scope] = 1;
  EXPECT_EQ(deletions, once);
}
