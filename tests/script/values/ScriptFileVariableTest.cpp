#include "script/values/ScriptFileVariable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "script/interpreter/ScriptEvalContext.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/script/values/ScriptOperatorTesting.h"

using CScriptVarDef::CFileVariable;
using CScriptVarDef::CVariable;

namespace {

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

}  // namespace

TEST(ScriptFileVariable, RefusesEveryOperatorAssignmentIncluded) {
  ExpectOperatorTable(File(), {});
}

TEST(ScriptFileVariable, ACloneSharesTheFileAndLeavesItOpenForTheDeclaredOne) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.IsReady());
  const std::string path = folder.WriteFile("lines.txt", "first\nsecond\n");
  const int before = OpenDescriptors();

  auto declared = std::make_unique<CFileVariable>();
  ASSERT_EQ(declared->CreateFileObjects(), 0);
  ASSERT_EQ(declared->GetReference()->AssignPath(Text(path)), 0);
  ASSERT_EQ(declared->GetFile()->Open(declared->GetReference(), kFileRead), 0);
  tCString line;
  ASSERT_EQ(declared->GetFile()->ReadNarrowString(&line), 0);
  EXPECT_EQ(OpenDescriptors(), before + 1);

  std::unique_ptr<CVariable> clone(declared->Clone());
  ASSERT_NE(clone, nullptr);
  auto& shared = static_cast<CFileVariable&>(*clone);
  EXPECT_EQ(shared.GetFile(), declared->GetFile());
  EXPECT_EQ(shared.GetReference(), declared->GetReference());
  EXPECT_FALSE(shared.OwnsFile());
  EXPECT_TRUE(declared->OwnsFile());
  clone.reset();

  EXPECT_EQ(OpenDescriptors(), before + 1);
  ASSERT_EQ(declared->GetFile()->ReadNarrowString(&line), 0);
  EXPECT_EQ(line.View().substr(0, 6), u"second");

  declared.reset();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(ScriptFileVariable, CreatingTheObjectsLeavesNoHalfMadeState) {
  CFileVariable file;
  EXPECT_EQ(file.GetFile(), nullptr);
  EXPECT_EQ(file.GetReference(), nullptr);
  for (int allowed = 0;; ++allowed) {
    int result;
    {
      AllocationFailure failing(allowed);
      result = file.CreateFileObjects();
    }
    if (result == 0) break;
    EXPECT_EQ(result, 24);
    EXPECT_EQ(file.GetReference(), nullptr) << allowed;
  }
  EXPECT_NE(file.GetFile(), nullptr);
  EXPECT_NE(file.GetReference(), nullptr);
  EXPECT_TRUE(file.OwnsFile());
}

// A clone that makes objects of its own must not delete the shared ones.
TEST(ScriptFileVariable, ACloneMakingObjectsOfItsOwnLeavesTheSharedOnes) {
  CFileVariable declared;
  ASSERT_EQ(declared.CreateFileObjects(), 0);
  std::unique_ptr<CVariable> clone(declared.Clone());
  auto& shared = static_cast<CFileVariable&>(*clone);
  ASSERT_EQ(shared.CreateFileObjects(), 0);
  EXPECT_NE(shared.GetFile(), declared.GetFile());
  EXPECT_TRUE(shared.OwnsFile());
  EXPECT_EQ(declared.GetFile()->Close(), 0);
}

TEST(ScriptFileVariable, InitialisingFromTextIsRefusedWithAMessage) {
  RecordingMessageBox box;
  CFileVariable file;
  tCString text(u"= other");
  EXPECT_EQ(file.AssignFromText(text, {}), 6);
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_EQ(box.boxes[0].text, u"Bad parameter has been passed.\nCannot copy a file variable");
  EXPECT_EQ(box.boxes[0].caption, u"Error.");
}
