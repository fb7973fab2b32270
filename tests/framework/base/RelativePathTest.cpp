/*
 * Checks tCFRelative, which holds a path as colon-separated text below a numbered root and puts
 * the full path together when asked. The tests compare its results with the scratch program
 * folder, then move that folder through a scratch variable and look at which paths follow.
 * Relative objects do; a tCFRef made from one keeps the absolute path it was given.
 */
#include "framework/base/FileRelative.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/ProgramFolder.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

class RelativePath : public ScratchFolderTest {
 protected:
  void SetUp() override {
    // The base set-up runs before root is read from scratch. The root ends in a separator, which
    // is why the tests append folder names to it directly.
    ScratchFolderTest::SetUp();
    root = Text(scratch.ProgramFolder());
  }
  tCString root;
};

TEST_F(RelativePath, ResolvesBelowTheChosenRoot) {
  const tCFRelative program(u"Resources:version.tsf", 0);
  EXPECT_EQ(program.GetKind(), kPathKindRelative);
  EXPECT_EQ(program.GetPath(), root + u"Resources/version.tsf");
  EXPECT_EQ(program.GetFolder(), root + u"Resources/");
  EXPECT_EQ(program.GetFileName(), u"version.tsf");
  const tCFRelative base(u"Resources:version.tsf", 1);
  EXPECT_EQ(base.GetPath(), GetBaseFolderPath() + u"Resources/version.tsf");
  EXPECT_EQ(base.GetBaseFolder(), 1);
}

TEST_F(RelativePath, ColonsBecomeSeparatorsAndNothingMore) {
  // The leading colon turns into a slash behind a root that already ends in one, and the doubled
  // separator stays.
  EXPECT_EQ(tCFRelative(u":Resources:x", 0).GetPath(), root + u"/Resources/x");
  EXPECT_EQ(tCFRelative(u"Resources:", 0).GetPath(), root + u"Resources/");
  tCFRelative relative;
  EXPECT_EQ(relative.SetPath(u"Resources:Languages:ImmutableStrings.tsf"), 0);
  EXPECT_EQ(relative.GetPath(), root + u"Resources/Languages/ImmutableStrings.tsf");
}

// The full path is built on every call, so it follows the roots.
TEST_F(RelativePath, CopiesStayRelativeAndFileRefsBecomeAbsolute) {
  tCFRelative original(u"Resources:provider.trf", 1);
  original.SetExtension(u"trf", 0, kUnknownTypeCode);
  tCFRelative copy(original);
  tCFRelative assigned;
  assigned = original;
  tCFRef absolute(original);
  tCFRef assignedAbsolute;
  assignedAbsolute = original;

  // Moving the root after the copies are made tells the two kinds apart: text resolved late
  // changes, a stored full path does not.
  scratch.SetVariable("TINTORA_HOME", scratch.Path("moved"));
  const tCString movedRoot = Text(scratch.Path("moved/"));
  for (const tCFRelative* relative : {&copy, &assigned}) {
    EXPECT_EQ(relative->GetPath(), movedRoot + u"Resources/provider.trf");
    EXPECT_EQ(relative->GetBaseFolder(), 1);
    EXPECT_EQ(relative->GetFileTypeCode(), original.GetFileTypeCode());
  }
  for (const tCFRef* ref : {&absolute, &assignedAbsolute}) {
    // Both were resolved before the move, so they still point below the old root.
    EXPECT_EQ(ref->GetPath(), root + u"Resources/provider.trf");
    EXPECT_EQ(ref->GetFileTypeCode(), original.GetFileTypeCode());
    EXPECT_EQ(ref->GetKind(), kPathKindRelative) << "the kind is copied with the path";
  }
}

// The setters rebuild the full path; the relative form must survive them, or
// the root would be put in front twice.
TEST_F(RelativePath, InheritedSettersKeepTheRelativeForm) {
  tCFRelative relative(u"Resources:a.txt", 0);
  EXPECT_EQ(relative.SetName(u"b"), 0);
  EXPECT_EQ(relative.SetExtension(u"tsf", 0, kUnknownTypeCode), 0);
  // The folder goes in as a full path, but only the part below the root may be kept, as the move
  // further down shows.
  EXPECT_EQ(relative.SetFolder(root + u"Resources/Languages/"), 0);
  EXPECT_EQ(relative.GetPath(), root + u"Resources/Languages/b.tsf");
  // The appended text goes behind the file name, so b.tsf becomes a folder part of the path.
  EXPECT_EQ(relative.AppendRelative(u"x"), 0);
  EXPECT_EQ(relative.GetPath(), root + u"Resources/Languages/b.tsf/x");

  scratch.SetVariable("TINTORA_HOME", scratch.Path("moved"));
  EXPECT_EQ(relative.GetPath(), Text(scratch.Path("moved/")) + u"Resources/Languages/b.tsf/x");
  // A folder outside the root cannot be held below it.
  EXPECT_EQ(relative.SetFolder(u"/elsewhere/"), 6);
  EXPECT_EQ(relative.SetFullPath(u"/elsewhere/x"), 6);
  EXPECT_EQ(relative.GetFileName(), u"x");
}

TEST_F(RelativePath, ExistsOnTheFullPath) {
  scratch.WriteFile("program/Resources/system.tsf");
  EXPECT_EQ(tCFRelative(u"Resources:system.tsf", 0).Exists(), 1);
  EXPECT_EQ(tCFRelative(u"Resources:missing.tsf", 0).Exists(), 0);
  EXPECT_EQ(tCFRelative().Exists(), 0);
  EXPECT_EQ(tCFRelative(u"Resources:system.tsf", 0).IsInside(tCFolderRef(root)), 1);
}

TEST_F(RelativePath, ClearForgetsTextRootAndCodes) {
  // Starting from root 1 makes the 0 expected after Clear a real change.
  tCFRelative relative(u"Resources:a.txt", 1);
  relative.SetExtension(u"psd", 0, kUnknownTypeCode);
  relative.Clear();
  EXPECT_EQ(relative.IsSet(), 0);
  EXPECT_EQ(relative.GetPath(), u"");
  EXPECT_EQ(relative.GetBaseFolder(), 0);
  EXPECT_EQ(relative.GetFileTypeCode(), kUnknownTypeCode);
}

}  // namespace
