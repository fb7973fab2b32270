// The rules for deleting what an install record names: the path's text is
// resolved first, and only a regular file in a group folder directly below
// a content root goes; links are never followed.
#include "content/packages/InstalledFileRemoval.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/content/packages/PackageTesting.h"

namespace {

namespace fs = std::filesystem;

// Works on text alone, so none of these paths has to exist. An empty result means refused:
// relative paths give it, and so does climbing above the root, where "/a/../../b" becomes empty
// and not "/b". Three dots are an ordinary name.
TEST(InstalledFileRemovalTextTest, ThePathsTextIsResolvedBeforeAnythingIsAsked) {
  const struct {
    const char16_t* path;
    const char16_t* normal;
  } cases[] = {
      {u"/a/b/c.png", u"/a/b/c.png"},     {u"/a/./b//c.png", u"/a/b/c.png"},
      {u"/a/b/../c.png", u"/a/c.png"},    {u"/a/b/c/..", u"/a/b"},
      {u"/..", u""},                      {u"/a/../../b", u""},
      {u"a/b.png", u""},                  {u"", u""},
      {u"/", u"/"},                       {u"/a/b/.../c", u"/a/b/.../c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::u16string(NormalisedPath(tCString(c.path)).View()), c.normal)
        << tCString(c.path).ToNarrow();
}

class InstalledFileRemovalTest : public PackageTest {};

TEST_F(InstalledFileRemovalTest, OnlyAFileInAGroupFolderBelowAContentRootSplits) {
  tCString root, group, name;
  EXPECT_TRUE(SplitInstalledPath(Wide(Stickers("Mine/a.png")), &root, &group, &name));
  EXPECT_EQ(Narrow(root), Stickers());
  EXPECT_EQ(Narrow(group), "Mine");
  EXPECT_EQ(Narrow(name), "a.png");
  // The parts come from the resolved text: "Other/.." cancels out and "." drops away, which leaves
  // Mine and a.png.
  EXPECT_TRUE(SplitInstalledPath(Wide(Stickers("Other/../Mine/./a.png")), &root, &group, &name));
  EXPECT_EQ(Narrow(group), "Mine");
  // In turn: a file directly in the root, one a folder too deep, a path that resolves to beside
  // the root, the root itself, a folder that is no content root, and a place outside them all.
  for (const std::string& refused :
       {Stickers("a.png"), Stickers("Mine/deeper/a.png"), Stickers("Mine/../../Stickers.png"),
        App("Stickers"), App("Nothing/Mine/a.png"), scratch.Path("elsewhere/Mine/a.png")})
    EXPECT_FALSE(SplitInstalledPath(Wide(refused), &root, &group, &name)) << refused;
}

TEST_F(InstalledFileRemovalTest, LinksFoldersAndMissingFilesAreToldApart) {
  const std::string outside = scratch.WriteFile("precious/letter.txt", "keep");
  // WriteFile takes a path below the scratch folder, so that folder's own path is cut off the
  // front.
  scratch.WriteFile(Stickers("Mine/a.png").substr(scratch.Path().size()), "A");
  fs::create_symlink(outside, Stickers("Mine/link.png"));
  fs::create_directory(Stickers("Mine/folder.png"));
  // A real file is reached through this folder, so refusing it takes a check of the group folder
  // and not just of the last name.
  fs::create_directory_symlink(scratch.Path("precious"), Stickers("Linked"));
  // The order of the rows matters: the first removes a.png, so the same path is missing in the
  // second.
  const struct {
    std::string path;
    InstalledFileRemoval outcome;
  } cases[] = {
      {Stickers("Mine/a.png"), InstalledFileRemoval::kRemoved},
      {Stickers("Mine/a.png"), InstalledFileRemoval::kMissing},
      {Stickers("Gone/a.png"), InstalledFileRemoval::kMissing},
      {Stickers("Mine/link.png"), InstalledFileRemoval::kRefused},
      {Stickers("Mine/folder.png"), InstalledFileRemoval::kRefused},
      {Stickers("Linked/letter.txt"), InstalledFileRemoval::kRefused},
      {outside, InstalledFileRemoval::kRefused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RemoveInstalledFile(Wide(c.path)), c.outcome) << c.path;
  EXPECT_EQ(ReadAll(outside), "keep");
  // Refusing leaves the link itself in place as well as the file it points to.
  EXPECT_TRUE(fs::is_symlink(Stickers("Mine/link.png")));

  // A group folder goes once empty; a root, a linked folder and a full one
  // stay.
  fs::remove(Stickers("Mine/link.png"));
  // The result is 0 whether or not the folder went, so each call needs a look at the disk
  // afterwards.
  EXPECT_EQ(RemoveEmptiedGroupFolder(Wide(Stickers("Mine"))), 0);
  EXPECT_TRUE(fs::exists(Stickers("Mine"))) << "it still holds a folder";
  fs::remove(Stickers("Mine/folder.png"));
  // Empty but outside the content roots, to show that being empty is not enough.
  fs::create_directory(scratch.Path("precious/empty"));
  for (const std::string& kept : {Stickers(), App("Stickers"), Stickers("Linked"), scratch.Path("precious/empty")})
    EXPECT_EQ(RemoveEmptiedGroupFolder(Wide(kept)), 0) << kept;
  EXPECT_TRUE(fs::is_directory(Stickers()));
  EXPECT_TRUE(fs::is_directory(scratch.Path("precious/empty")));
  EXPECT_TRUE(fs::is_symlink(Stickers("Linked")));
  // The file, the link and the inner folder are gone by now, so Mine is empty; the trailing slash
  // does not prevent its removal.
  EXPECT_EQ(RemoveEmptiedGroupFolder(Wide(Stickers("Mine/"))), 0);
  EXPECT_FALSE(fs::exists(Stickers("Mine")));
}

}  // namespace
