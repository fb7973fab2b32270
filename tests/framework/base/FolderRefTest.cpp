/*
 * Checks how tCFolderRef stores, splits and creates folder paths. The first tests work on path
 * text, while those on the FolderOnDisk fixture compare the results with a real scratch folder.
 * The rule behind many expectations is that SetPath ends the stored text with a separator and the
 * constructors keep it as given, so a path has to go through SetPath where that separator matters.
 */
#include "framework/base/FolderRef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/base/FileRef.h"
#include "framework/base/FileRelative.h"
#include "framework/base/ProgramFolder.h"
#include "tests/framework/base/PathTesting.h"
#include "tests/platform/ScratchFolder.h"

namespace {

TEST(FolderRef, StoringEnsuresTheTrailingSeparator) {
  const struct {
    const tChar* text;
    // The rule has no exception for empty text: storing it gives "/", which is the root and no
    // longer an unset path.
    const tChar* stored;
  } cases[] = {{u"/a/b", u"/a/b/"}, {u"/a/b/", u"/a/b/"}, {u"", u"/"}};
  for (const auto& c : cases) {
    tCFolderRef folder;
    EXPECT_EQ(folder.SetPath(c.text), 0);
    EXPECT_EQ(folder.GetPath(), c.stored);
    EXPECT_EQ(folder.GetKind(), kPathKindFolderRef);
  }
  // The constructor stores the text as given, until it is stored again.
  tCFolderRef folder(u"/a/b");
  EXPECT_EQ(folder.GetPath(), u"/a/b");
  folder.SetPath(folder.GetPath());
  EXPECT_EQ(folder.GetPath(), u"/a/b/");
}

TEST(FolderRef, KeepsItsPathWhenMemoryRunsOut) {
  const tCString relative = u"Presets:Brushes";
  // The relative path separates its parts with colons. Appending turns them into slashes and
  // closes the path, so a folder that took only Presets before memory ran out would match neither
  // accepted text.
  ExpectWholePathOrNone<tCFolderRef>(
      u"/data/", [&](tCFolderRef& folder) { return folder.AppendRelative(relative); },
      u"/data/Presets/Brushes/", 16);
}

TEST(FolderRef, SplitFolderPathDropsTheLastComponent) {
  const struct {
    const tChar* path;
    const tChar* folder;
  } cases[] = {
      {u"/a/b/", u"/a/"}, {u"/a/b", u"/a/"}, {u"/a/", u"/"}, {u"/", u""}, {u"abc", u""},
  };
  for (const auto& c : cases) {
    // The outputs start with old text to show that both are overwritten, even when there is no
    // drive or folder to report.
    tCString drive = u"stale", folder = u"stale";
    EXPECT_EQ(tCFolderRef::SplitFolderPath(c.path, &drive, &folder), 0);
    EXPECT_EQ(drive, u"");
    EXPECT_EQ(folder, c.folder) << tCString(c.path).ToNarrow();
  }
  EXPECT_EQ(tCFolderRef::SplitFolderPath(u"", nullptr, nullptr), 6);
  const tCString overlong = u"/" + tCString(std::u16string(255, u'f').c_str()) + u"/last/";
  tCString folder = u"stale";
  // The output pointers may be null. A part of 255 characters is refused with 6, and here the
  // folder output is emptied despite the failure, unlike the one of GetParent, which stays
  // untouched.
  EXPECT_EQ(tCFolderRef::SplitFolderPath(overlong, nullptr, &folder), 6);
  EXPECT_EQ(folder, u"");
}

TEST(FolderRef, ParentIsTheFolderAbove) {
  // A closing separator makes no difference to the parent. Splitting "/" succeeds with an empty
  // folder, and GetParent reports that case as 2.
  const struct {
    const tChar* path;
    int result;
    const tChar* parent;
  } cases[] = {
      {u"/a/b/", 0, u"/a/"},  {u"/a/b", 0, u"/a/"},
      {u"/a/", 0, u"/"},      {u"/", 2, u"untouched"},  // the root has no parent
      {u"", 2, u"untouched"},
  };
  for (const auto& c : cases) {
    tCFolderRef parent(u"untouched");
    EXPECT_EQ(tCFolderRef(c.path).GetParent(parent), c.result) << tCString(c.path).ToNarrow();
    EXPECT_EQ(parent.GetPath(), c.parent) << tCString(c.path).ToNarrow();
  }
  const tCFolderRef folder(u"/home/ann/");
  EXPECT_EQ(folder.GetParentFolder(), u"/home/");
  EXPECT_EQ(folder.GetDrive(), u"");
  EXPECT_EQ(tCFolderRef().GetParentFolder(), u"");
}

TEST(FolderRef, TakesKindAndFullPathOfAFilePath) {
  // Building from a file reference keeps the whole path with the file name and adds no separator.
  // To get the containing folder, GetFolderRef has to be used instead.
  const tCFolderRef fromFile(tCFRef(u"/home/ann/pic.ptg"));
  EXPECT_EQ(fromFile.GetKind(), kPathKindFileRef);
  EXPECT_EQ(fromFile.GetPath(), u"/home/ann/pic.ptg");

  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  tCFolderRef fromRelative;
  // The colon path is resolved against the program folder on assignment, but the kind still says
  // that it came from a relative path.
  fromRelative = tCFRelative(u"Resources:Languages:", 0);
  EXPECT_EQ(fromRelative.GetKind(), kPathKindRelative);
  EXPECT_EQ(fromRelative.GetPath(), GetProgramFolderPath() + u"Resources/Languages/");
}

TEST(FolderRef, FileRefGivesItsFolder) {
  for (const auto& [file, folder] :
       {std::pair{u"/x.txt", u"/"}, std::pair{u"/home/ann/x.txt", u"/home/ann/"}}) {
    tCFolderRef out;
    EXPECT_EQ(tCFRef(file).GetFolderRef(out), 0);
    EXPECT_EQ(out.GetPath(), folder);
  }
}

using FolderOnDisk = ScratchFolderTest;

TEST_F(FolderOnDisk, ExistsOnlyForAFolder) {
  EXPECT_EQ(tCFolderRef(Text(scratch.Path("home"))).Exists(), 1);
  // The path is there but names a file, so Exists has to look at what it is and not just at
  // whether something is there.
  EXPECT_EQ(tCFolderRef(Text(scratch.WriteFile("file"))).Exists(), 0);
  EXPECT_EQ(tCFolderRef(Text(scratch.Path("missing/"))).Exists(), 0);
  EXPECT_EQ(tCFolderRef().Exists(), 0);
}

TEST_F(FolderOnDisk, CreateMakesEveryMissingLevel) {
  tCFolderRef folder;
  folder.SetPath(Text(scratch.Path("one/two/three")));
  EXPECT_EQ(folder.Create(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("one/two/three")));
  EXPECT_EQ(folder.Create(), 0) << "an existing folder";
  EXPECT_EQ(tCFolderRef(u"/").Create(), 0);
}

TEST_F(FolderOnDisk, CreateKeepsEveryCharacterOfTheName) {
  // The UTF-8 bytes include a four-byte character, which takes two 16-bit units in wide text, so a
  // conversion that handled units one at a time would damage the name. The slash makes this two
  // levels.
  const std::string name = "\xC3\x96lfarben \xE2\x80\x93 \xF0\x9F\x96\x8C/Entw\xC3\xBCrfe";
  tCFolderRef folder;
  folder.SetPath(Text(scratch.Path(name)));
  EXPECT_EQ(folder.Create(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(scratch.Path(name))));
}

TEST_F(FolderOnDisk, CreateReportsWhatItCannotMake) {
  const std::string file = scratch.WriteFile("file");
  tCFolderRef belowFile;
  belowFile.SetPath(Text(file + "/sub/"));
  // A plain file stands where a folder is needed, once as a parent and once as the last part. Both
  // give 24.
  EXPECT_EQ(belowFile.Create(), 24);
  tCFolderRef overFile;
  overFile.SetPath(Text(file));
  EXPECT_EQ(overFile.Create(), 24);

  tCFolderRef unset;
  EXPECT_EQ(unset.Create(), 2);

  // A path too long for the limits is refused before anything is made.
  tCFolderRef overlong;
  // The part made is short and could be created, so its absence afterwards shows that the whole
  // path was checked first.
  overlong.SetPath(Text(scratch.Path("made/" + std::string(255, 'f') + "/last")));
  EXPECT_EQ(overlong.Create(), 6);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("made")));
}

}  // namespace
