/*
 * Resolves path texts against a list of root folders and checks what the result may touch on a
 * real disk. The fixture lays out two roots and a folder beside them, and the tests pass texts
 * through Resolve and then act on the ConfinedPath. Refusal comes at two stages: a text that
 * leaves the roots is outside as soon as it is resolved, while a link that leads out is found only
 * when an operation walks the path. The disk is read separately afterwards, so an outcome code
 * alone does not pass a test.
 */
#include "platform/ConfinedPath.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/ScratchFolder.h"

namespace {

using platform::ConfinedOutcome;
using platform::ConfinedPath;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a match with a non-empty text also shows
// that the file is there.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two roots and a folder beside them that nothing may reach, each holding
// one file, with links inside the first root pointing out and in.
class ConfinedPathTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    first = scratch.Path("painting/");
    second = scratch.Path("scripts/");
    outside = scratch.Path("outside/");
    scratch.WriteFile("painting/in.txt", "in");
    scratch.WriteFile("painting/sub/deep.txt", "deep");
    scratch.WriteFile("scripts/script.txt", "script");
    scratch.WriteFile("outside/outside.txt", "outside");
    fs::create_symlink(outside + "outside.txt", first + "out-link");
    fs::create_symlink(outside, first + "out-folder");
    // A relative link target is read from the folder holding the link, so this one climbs from
    // painting/ to its sibling outside/.
    fs::create_symlink("../outside/outside.txt", first + "relative-out");
    fs::create_symlink("sub/deep.txt", first + "in-link");
    // The order matters: relative texts are expected under painting/, the first root, and scripts/
    // is reached here only by its full path.
    roots = {fs::path(first).u16string(), fs::path(second).u16string()};
  }

  ConfinedPath Resolve(const std::u16string& text) const {
    return ConfinedPath::Resolve(text, roots);
  }
  static std::u16string Wide(const std::string& text) { return fs::path(text).u16string(); }

  // The folder paths end in a slash, so the tests append names to them directly.
  std::string first, second, outside;
  std::vector<std::u16string> roots;
};

}  // namespace

TEST_F(ConfinedPathTest, PathsInsideTheRootsResolveBeneathThem) {
  const struct {
    std::u16string text;
    ConfinedOutcome exists;
    std::string relative;
  } cases[] = {
      {u"in.txt", ConfinedOutcome::kDone, "in.txt"},
      {u"./sub//deep.txt", ConfinedOutcome::kDone, "sub/deep.txt"},
      {u"sub/../in.txt", ConfinedOutcome::kDone, "in.txt"},
      {u"sub", ConfinedOutcome::kDone, "sub"},
      {u"in-link", ConfinedOutcome::kDone, "in-link"},
      {u"missing.txt", ConfinedOutcome::kMissing, "missing.txt"},
      {Wide(first + "sub/deep.txt"), ConfinedOutcome::kDone, "sub/deep.txt"},
      {Wide(second + "script.txt"), ConfinedOutcome::kDone, "script.txt"},
      // Recorded elsewhere: the last component, under the first root.
      {u"C:\\Users\\someone\\in.txt", ConfinedOutcome::kDone, "in.txt"},
      {u"..\\..\\in.txt", ConfinedOutcome::kDone, "in.txt"},
  };
  // Resolving tidies the text without asking whether the file exists: sub/../in.txt becomes
  // in.txt, and missing.txt still resolves, with only Exists reporting it missing. A link keeps
  // its own name, so in-link does not turn into sub/deep.txt.
  for (const auto& c : cases) {
    const ConfinedPath path = Resolve(c.text);
    ASSERT_FALSE(path.IsOutside()) << fs::path(c.text).string();
    EXPECT_EQ(path.GetRelative(), c.relative) << fs::path(c.text).string();
    EXPECT_EQ(path.Exists(), c.exists) << fs::path(c.text).string();
  }
}

TEST_F(ConfinedPathTest, HostilePathsAreRefusedAndReachNothingOutside) {
  // The explicit length of 11 keeps the zero unit and the four units after it; a plain literal
  // would end at in.txt, which is a good path. The text ending in a backslash and two dots has no
  // usable last component to fall back on, unlike the recorded paths accepted above.
  const std::u16string hostile[] = {
      u"../outside/outside.txt",
      u"sub/../../outside/outside.txt",
      Wide(outside + "outside.txt"),
      Wide(first + "../outside/outside.txt"),
      u"/etc/passwd",
      std::u16string(u"in.txt\0../x", 11),
      u"C:\\Users\\..",
      u"",
  };
  for (const std::u16string& text : hostile) {
    const ConfinedPath path = Resolve(text);
    EXPECT_TRUE(path.IsOutside()) << fs::path(text).string();
    EXPECT_EQ(path.Exists(), ConfinedOutcome::kOutside);
    EXPECT_EQ(path.Delete(), ConfinedOutcome::kOutside);
    EXPECT_EQ(path.CopyTo(Resolve(u"copy.txt")), ConfinedOutcome::kOutside);
    // Here the source is good and only the target is outside. The refusal has to come before the
    // source is removed, which the check on in.txt at the end confirms.
    EXPECT_EQ(Resolve(u"in.txt").MoveTo(path), ConfinedOutcome::kOutside);
  }
  // Links that lead out resolve by name but are refused when walked.
  for (const char16_t* link : {u"out-link", u"relative-out", u"out-folder/outside.txt"}) {
    const ConfinedPath path = Resolve(link);
    ASSERT_FALSE(path.IsOutside());
    EXPECT_EQ(path.Exists(), ConfinedOutcome::kOutside) << fs::path(link).string();
    EXPECT_EQ(path.CopyTo(Resolve(u"stolen.txt")), ConfinedOutcome::kOutside);
    EXPECT_LT(path.Open(O_RDONLY), 0);
  }
  // The same rule holds for targets: planted.txt has a name beneath the root, but its parent is a
  // link to the outside folder.
  EXPECT_EQ(Resolve(u"in.txt").CopyTo(Resolve(u"out-folder/planted.txt")),
            ConfinedOutcome::kOutside);
  EXPECT_EQ(Resolve(u"in.txt").MoveTo(Resolve(u"out-folder/planted.txt")),
            ConfinedOutcome::kOutside);
  // Deleting a link deletes the link alone.
  EXPECT_EQ(Resolve(u"out-link").Delete(), ConfinedOutcome::kDone);
  EXPECT_EQ(Content(outside + "outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(first + "stolen.txt"));
  EXPECT_FALSE(fs::exists(outside + "planted.txt"));
  EXPECT_TRUE(fs::exists(first + "in.txt"));
  // Counting the entries also catches a partial or temporary file left there under a name the test
  // does not know.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST_F(ConfinedPathTest, NoRootsRefuseEveryPath) {
  // An empty list and a list whose one folder does not exist both leave nothing to resolve
  // beneath, so even a plain name is refused.
  EXPECT_TRUE(ConfinedPath::Resolve(u"in.txt", {}).IsOutside());
  const std::vector<std::u16string> missing = {Wide(scratch.Path("no-such-folder"))};
  EXPECT_TRUE(ConfinedPath::Resolve(u"in.txt", missing).IsOutside());
}

TEST_F(ConfinedPathTest, OperationsNeverReplaceAndNeverDeleteAFolder) {
  scratch.WriteFile("painting/other.txt", "other");
  EXPECT_EQ(Resolve(u"in.txt").CopyTo(Resolve(u"other.txt")), ConfinedOutcome::kTargetExists);
  EXPECT_EQ(Resolve(u"in.txt").MoveTo(Resolve(u"other.txt")), ConfinedOutcome::kTargetExists);
  EXPECT_EQ(Content(first + "in.txt"), "in");
  EXPECT_EQ(Content(first + "other.txt"), "other");
  EXPECT_EQ(Resolve(u"sub").Delete(), ConfinedOutcome::kFailed);
  EXPECT_TRUE(fs::exists(first + "sub/deep.txt"));
  EXPECT_EQ(Resolve(u"missing.txt").Delete(), ConfinedOutcome::kMissing);
  // Both reasons to fail apply, as other.txt exists too; the missing source is the one reported.
  EXPECT_EQ(Resolve(u"missing.txt").MoveTo(Resolve(u"other.txt")), ConfinedOutcome::kMissing);

  // Source and target may lie beneath different roots. From here the steps build on each other:
  // in.txt is copied, then moved into sub, then deleted there.
  EXPECT_EQ(Resolve(u"in.txt").CopyTo(Resolve(Wide(second + "copied.txt"))),
            ConfinedOutcome::kDone);
  EXPECT_EQ(Content(second + "copied.txt"), "in");
  EXPECT_EQ(Resolve(u"in.txt").MoveTo(Resolve(u"sub/moved.txt")), ConfinedOutcome::kDone);
  EXPECT_EQ(Content(first + "sub/moved.txt"), "in");
  EXPECT_FALSE(fs::exists(first + "in.txt"));
  EXPECT_EQ(Resolve(u"sub/moved.txt").Delete(), ConfinedOutcome::kDone);
  EXPECT_FALSE(fs::exists(first + "sub/moved.txt"));
  // Nothing is left beside the copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(second), fs::directory_iterator()), 2);
}
