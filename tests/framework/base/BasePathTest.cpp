/*
 * Checks how file and folder references build, take apart and compare paths, and how they ask the
 * system about them. Colon-separated relative paths are turned into slash-separated ones, and the
 * folder class ends its result with a slash where the file class does not. The disk and shell
 * tests work in a scratch folder, while the purely textual ones need no files.
 */
#include "framework/base/BasePath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/base/ProgramFolder.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using BasePath = ScratchFolderTest;

TEST_F(BasePath, AppRelativeNamesAFolderBelowTheProgramFolder) {
  const tCString root = GetProgramFolderPath();
  ASSERT_EQ(root, Text(scratch.ProgramFolder()));
  // A colon separates names, and one at either end adds nothing, so these four spellings give the
  // same folder.
  for (const tChar* relative : {u"Resources", u"Resources:", u":Resources", u":Resources:"}) {
    tCFolderRef folder;
    EXPECT_EQ(folder.SetAppRelative(relative, 0), 0);
    EXPECT_EQ(folder.GetPath(), root + u"Resources/") << tCString(relative).ToNarrow();
  }
  tCFolderRef languages;
  languages.SetAppRelative(u"Resources:Languages", 0);
  EXPECT_EQ(languages.GetPath(), root + u"Resources/Languages/");
  tCFolderRef top;
  // The second argument picks the root: 0 starts at the program folder, 1 at the base folder. An
  // empty relative path yields that root itself.
  top.SetAppRelative(u"", 1);
  EXPECT_EQ(top.GetPath(), GetBaseFolderPath());
  // The folder form is kept whatever the class: a file reference gets it too.
  tCFRef file;
  file.SetAppRelative(u"resources:IncompatibleFilterList.txt", 0);
  EXPECT_EQ(file.GetPath(), root + u"resources/IncompatibleFilterList.txt/");
}

// These tests use a suite name of their own because googletest does not allow TEST and TEST_F in
// one suite. The missing separator is supplied when the start lacks one, even for an empty start,
// which gives an absolute path.
TEST(BasePathEdit, AppendRelativeJoinsAColonPath) {
  const struct {
    const tChar* start;
    const tChar* relative;
    const tChar* file;
    const tChar* folder;
  } cases[] = {
      {u"/data/", u"Presets:Brushes", u"/data/Presets/Brushes", u"/data/Presets/Brushes/"},
      {u"/data/", u":Presets:Brushes:", u"/data/Presets/Brushes", u"/data/Presets/Brushes/"},
      {u"/data", u"Presets", u"/data/Presets", u"/data/Presets/"},
      {u"", u"Presets", u"/Presets", u"/Presets/"},
  };
  for (const auto& c : cases) {
    tCFRef file(c.start);
    EXPECT_EQ(file.AppendRelative(c.relative), 0);
    EXPECT_EQ(file.GetPath(), c.file);
    tCFolderRef folder(c.start);
    EXPECT_EQ(folder.AppendRelative(c.relative), 0);
    EXPECT_EQ(folder.GetPath(), c.folder);
  }
  // An empty relative path returns before any joining, so not even the folder's closing slash is
  // added.
  tCFolderRef unchanged(u"/data");
  EXPECT_EQ(unchanged.AppendRelative(u""), 0);
  EXPECT_EQ(unchanged.GetPath(), u"/data");
}

// One closing slash is dropped, then whatever follows the last remaining slash is the answer.
// Without a slash the answer is empty, so a bare file name yields nothing.
TEST(BasePathEdit, LastComponentIsTheLastName) {
  const struct {
    const tChar* path;
    const tChar* last;
  } cases[] = {
      {u"/home/ann/", u"ann"}, {u"/home/ann/pic.ptg", u"pic.ptg"},
      {u"/home", u"home"},     {u"/", u""},
      {u"pic.ptg", u""},       {u"", u""},
      {u"a/b//", u""},  // only one trailing separator goes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tCFolderRef(c.path).GetLastComponent(), c.last) << tCString(c.path).ToNarrow();
  }
}

// The test behaves as a prefix comparison of the path texts: an empty folder path is a prefix of
// everything, so it contains every reference, while a parent is not within its child.
TEST(BasePathEdit, IsWithinAcceptsTheFolderItself) {
  const tCFolderRef folder(u"/home/ann/");
  EXPECT_EQ(folder.IsWithin(tCFolderRef(u"/home/ann/")), 1);
  EXPECT_EQ(tCFRef(u"/home/ann/pic.ptg").IsWithin(folder), 1);
  EXPECT_EQ(tCFolderRef().IsWithin(tCFolderRef()), 1);
  EXPECT_EQ(folder.IsWithin(tCFolderRef()), 1);
  EXPECT_EQ(tCFolderRef().IsWithin(folder), 0);
  EXPECT_EQ(tCFolderRef(u"/home/").IsWithin(folder), 0);
  EXPECT_EQ(tCFRef(u"/home/Ann/pic.ptg").IsWithin(folder), 0) << "case-sensitive";
}

TEST(BasePathEdit, ChildIsTheFolderFollowedByTheName) {
  tCFolderRef folder;
  folder.SetPath(u"/data");
  tCFRef child;
  folder.GetChild(u"notes.txt", child);
  EXPECT_EQ(child.GetPath(), u"/data/notes.txt");
}

TEST(BasePathEdit, CreateIsNotWrittenForFiles) {
  tCFRef file(u"/a/b.txt");
  EXPECT_EQ(file.Create(), 10);
}

TEST_F(BasePath, ExistenceTestsReadTheDiskWithoutChangingTheWorkingFolder) {
  const tCFRef file(Text(scratch.WriteFile("doc.txt")));
  const tCFolderRef folder(Text(scratch.Path("home")));
  const tCFRef missing(Text(scratch.Path("missing")));
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  EXPECT_EQ(FileExists(file), 1);
  EXPECT_EQ(FolderExists(file), 0);
  // FileExists answers 1 for whatever exists at the path, folders included; FolderExists is the
  // one that tells them apart.
  EXPECT_EQ(FileExists(folder), 1);
  EXPECT_EQ(FolderExists(folder), 1);
  EXPECT_EQ(FileExists(missing), 0);
  EXPECT_EQ(FolderExists(missing), 0);
  EXPECT_EQ(std::filesystem::current_path(), workingFolder);
}

// xdg-open is replaced by a script that exits with the given code.
TEST_F(BasePath, ShellOpenReportsFailuresAsFailures) {
  // The search path now holds just the scratch bin folder, which has no xdg-open yet. A missing
  // document still gives 9 and not 6, so the document is checked before the program is looked for.
  scratch.SetVariable("PATH", scratch.Path("bin"));
  const tCString document = Text(scratch.WriteFile("doc.txt"));
  EXPECT_EQ(ShellOpen(Text(scratch.Path("missing.txt"))), 9);
  EXPECT_EQ(ShellOpen(document), 6) << "no xdg-open at all";
  const struct {
    // An exit code of 2 is xdg-open's own report of a missing file, hence the same 9 as above.
    int exitCode;
    int result;
  } cases[] = {{0, 0}, {2, 9}, {3, 6}, {4, 6}};
  for (const auto& c : cases) {
    const std::string script =
        scratch.WriteFile("bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
    chmod(script.c_str(), 0755);
    EXPECT_EQ(tCFRef(document).OpenWithShell(), c.result) << c.exitCode;
  }
  // The file may be executed but has no format the system can run, so the start itself fails, with
  // a result of its own.
  const std::string garbage = scratch.WriteFile("garbage", "\x01\x02\x03");
  chmod(garbage.c_str(), 0755);
  EXPECT_EQ(ShellOpenPath(Text(garbage), u"-x"), 25);
}

}  // namespace
