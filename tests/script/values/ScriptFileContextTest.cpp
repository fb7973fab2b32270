#include "script/values/ScriptFileContext.h"

#include <gtest/gtest.h>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/values/ScriptOwnershipTesting.h"

namespace {

class ScriptFileContextTest : public ::testing::Test {
 protected:
  // A context running an open script with a function, a call and scopes.
  void Fill(ScriptFileContext& context) {
    context.reference = new tCFRef(Text(folder.WriteFile("script.txt", "first\r\nsecond\r\n")));
    context.file = new tCFile();
    ASSERT_EQ(context.file->Open(context.reference, kFileRead), 0);
    tCString line;
    ASSERT_EQ(context.file->ReadNarrowString(&line), 0);
    ASSERT_EQ(context.functions.AddKey(new CScriptVarDef::CFunction(u"Paint", 0, 10, 2)), 0);
    context.frame.current.blockId = 4;
    Declare(context.frame.current.variables, deletions, u"caller");
    ASSERT_EQ(ScriptCallStack::Push(context), 0);
    ASSERT_EQ(ScriptScopeStack::Push(context.frame, u"Paint"), 0);
    Declare(context.frame.current.variables, deletions, u"local");
    context.frame.line = 5;
  }
  static void ExpectEmptyRunning(const ScriptFileContext& context) {
    EXPECT_EQ(context.callStack.GetCount(), 0);
    EXPECT_EQ(context.functions.GetCount(), 0);
    EXPECT_EQ(context.frame.scopes.GetCount(), 0);
    EXPECT_EQ(context.frame.current.variables.GetCount(), 0);
  }

  ScratchFolder folder;
  Deletions deletions;
};

}  // namespace

TEST_F(ScriptFileContextTest, ResetKeepsTheOpenFileAtItsStart) {
  ScriptFileContext context;
  Fill(context);
  tCFile* file = context.file;
  tCFRef* reference = context.reference;

  context.Reset();
  ExpectEmptyRunning(context);
  EXPECT_EQ(context.frame.line, 0);
  EXPECT_EQ(deletions, (Deletions{{"caller", 1}, {"local", 1}}));
  EXPECT_EQ(context.frame.current.blockId, 4);
  ASSERT_EQ(context.file, file);
  EXPECT_EQ(context.reference, reference);
  EXPECT_EQ(file->GetPosition(), 0);
  tCString line;
  ASSERT_EQ(file->ReadNarrowString(&line), 0);
  EXPECT_EQ(line.View().substr(0, 5), u"first");
}

TEST_F(ScriptFileContextTest, CloseLetsGoOfTheFileAndResets) {
  ScriptFileContext context;
  Fill(context);
  context.Close();
  EXPECT_EQ(context.file, nullptr);
  EXPECT_EQ(context.reference, nullptr);
  ExpectEmptyRunning(context);
  EXPECT_EQ(context.frame.line, 0);
  EXPECT_EQ(deletions, (Deletions{{"caller", 1}, {"local", 1}}));
}

TEST_F(ScriptFileContextTest, MovingHandsEverythingOverAndDeletesWhatTheTargetHeld) {
  ScriptFileContext source;
  Fill(source);
  tCFile* file = source.file;
  ScriptFileContext target;
  Declare(target.frame.current.variables, deletions, u"old");

  target = std::move(source);
  EXPECT_EQ(deletions, (Deletions{{"old", 1}}));
  EXPECT_EQ(source.file, nullptr);
  EXPECT_EQ(source.reference, nullptr);
  ExpectEmptyRunning(source);
  EXPECT_EQ(target.file, file);
  EXPECT_EQ(target.callStack.GetCount(), 1);
  EXPECT_EQ(target.functions.FindByName(u"Paint"), 0);
  EXPECT_NE(target.frame.scopes[0].variables.Find(u"caller"), nullptr);
  EXPECT_NE(target.frame.current.variables.Find(u"local"), nullptr);
}
