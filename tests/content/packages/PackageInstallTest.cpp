/*
 * Follows installations from the package file to the disk, the install record and the messages the
 * owner receives. A package is made in the scratch folder and installed, then the folders are
 * listed and the record is read back. A package whose identifier is already on record needs a
 * second step: the first call asks a question, and the answer, or a direct call with a mode,
 * carries on. Failures are provoked late in a package, so that the tests can see earlier entries
 * being undone.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/packages/InstallRecord.h"
#include "content/packages/InstalledFileRemoval.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "tests/content/packages/PackageTesting.h"
#include "tests/platform/SyncWatch.h"

namespace {

class PackageInstallTest : public PackageTest {
 protected:
  // Returns the lines of a record, one heading per group followed by one line per file. The
  // outputs not wanted are passed as null. The checks are EXPECT ones because ASSERT cannot be
  // used in a function that returns a value.
  std::vector<std::string> RecordLines(const std::string& recordPath) {
    tCFile file;
    const tCFRef ref(Wide(recordPath));
    EXPECT_EQ(file.OpenExisting(&ref, 1), 0);
    tCArray<tCString> lines;
    EXPECT_EQ(ReadInstallRecord(&file, nullptr, nullptr, nullptr, nullptr, &lines), 0);
    std::vector<std::string> out;
    for (int i = 0; i < lines.GetCount(); ++i) out.push_back(Narrow(lines[i]));
    return out;
  }
  static tCArray<PackageExclusion> Excluding(const std::string& group, const std::string& file) {
    tCArray<PackageExclusion> list;
    // Kind 1 with tool -1 matches the sticker groups that the packages here carry.
    list.Add({1, -1, Wide(group), Wide(file)});
    return list;
  }
};

TEST_F(PackageInstallTest, AFreshInstallWritesTheFilesTheRecordAndTellsTheOwner) {
  const std::string path = MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}, {"b.png", "B"}}}});
  CTN3PackageFile package;
  RecordingOwner owner;
  package.SetOwner(&owner);
  ASSERT_EQ(Install(path, package), 0);
  EXPECT_EQ(ReadAll(Stickers("Mine/a.png")), "A");
  EXPECT_EQ(ReadAll(Stickers("Mine/b.png")), "B");
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageGroupInstalling), (std::vector<int64_t>{0}));
  // The payload tells how the name came out: 1 for the entry's own name, 2 for a numbered one.
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageEntryInstalled),
            (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageOutcome), (std::vector<int64_t>{3}));
  const std::vector<std::string> lines = RecordLines(Records("pack"));
  // One heading for the group and two files. The heading starts with ">", which sets it apart from
  // the file lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 1), ">");
  EXPECT_NE(lines[0].find(" - Mine"), std::string::npos);
  // Wanted path, bar, installed path. The two are equal here because the name was free; they
  // differ once a number is added.
  EXPECT_EQ(lines[1], Stickers("Mine/a.png") + "|" + Stickers("Mine/a.png"));
  // Nothing is left of the writing: no journal, no hidden file.
  EXPECT_EQ(Tree(Records()).size(), 1u);
  // Hidden files would be counted too, so two means that just a.png and b.png are there.
  EXPECT_EQ(Tree(Stickers()).size(), 2u);
  tCFile record;
  const tCFRef ref(Wide(Records("pack")));
  ASSERT_EQ(record.OpenExisting(&ref, 1), 0);
  tCString name;
  EXPECT_EQ(ReadInstallRecord(&record, &name, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(name, u"Name of pack.tpk");
}

// Each file is whole on the disk before it takes its name, and its folder is
// synced after the last name, once however many files go into it.
TEST_F(PackageInstallTest, EachFileIsSyncedBeforeItsNameAndEachFolderOnceAfterTheLast) {
  const std::string path =
      MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}, {"b.png", "BB"}, {"c.png", "CCC"}}},
                               {"Other", {{"d.png", "DDDD"}}}});
  CTN3PackageFile package;
  // Created after the package is made and before the installation, so it is in place for the whole
  // of the latter.
  const CSyncWatch watch;
  ASSERT_EQ(Install(path, package), 0);
  for (const char* file : {"Mine/a.png", "Mine/b.png", "Mine/c.png", "Other/d.png"})
    EXPECT_EQ(watch.PlacementFault(Stickers(file)), "") << file;
  for (const char* group : {"Mine", "Other"}) {
    // The canonical form has links resolved and no trailing slash. The watched paths are compared
    // as plain strings, so the spelling has to agree.
    const std::string folder = std::filesystem::canonical(Stickers(group)).string();
    const std::vector<CSyncWatch::SSynced> synced = watch.Synced();
    EXPECT_EQ(std::count_if(synced.begin(), synced.end(),
                            [&](const CSyncWatch::SSynced& one) { return one.path == folder; }),
              1)
        << group;
  }
}

TEST_F(PackageInstallTest, ExcludedEntriesMatchInAnyCase) {
  const std::string path = MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}, {"b.png", "B"}}},
                                                    {"Other", {{"c.png", "C"}}}});
  CTN3PackageFile package;
  RecordingOwner owner;
  package.SetOwner(&owner);
  tCArray<PackageExclusion> list = Excluding("MINE", "A.PNG");
  // c.png is the one entry of Other, so this leaves the whole group out.
  list.Add({1, -1, u"other", u"c.png"});
  // The interface hears once of the kind both groups share, also of the
  // group left out whole.
  struct SRescanListener : tCCmdTarget {
    // The payload is a pointer to an array, of which the values are copied out, so the check
    // afterwards does not depend on the array still being there.
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
      if (code != CTN3PackageFile::kMessageRescanInstalledContent) return 0;
      const auto* pairs = PointerOf<tCArray<int64_t>>(payload);
      for (int i = 0; i < pairs->GetCount(); ++i) heard.push_back((*pairs)[i]);
      return 0;
    }
    std::vector<int64_t> heard;
  } listener;
  // The target is global state. It is cleared again after the installation, since the listener
  // lives only as long as this test.
  tCCmdTarget::SetBackdropTarget(&listener);
  ASSERT_EQ(Install(path, package, 0, &list), 0);
  tCCmdTarget::SetBackdropTarget(nullptr);
  // Kind in the upper 32 bits, tool in the lower: kind 1 and tool -1 give 0x1FFFFFFFF. One value
  // for two groups shows that equal pairs are merged.
  EXPECT_EQ(listener.heard, (std::vector<int64_t>{int64_t{1} << 32 | 0xFFFFFFFFu}));
  EXPECT_EQ(Tree(Stickers()), (std::map<std::string, std::string>{{"Mine/b.png", "B"}}));
  // The group whose entries are all left out is not announced.
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageGroupInstalling).size(), 1u);
  // The heading of Mine and the line of b.png. Other leaves no heading behind.
  EXPECT_EQ(RecordLines(Records("pack")).size(), 2u);
}

TEST_F(PackageInstallTest, ATakenNameGetsTheNextNumberUpTo49) {
  scratch.WriteFile("home/.local/share/Brackwel Works/Tintora 3/Stickers/Mine/a.png", "theirs");
  const std::string path = MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}}}});
  CTN3PackageFile package;
  RecordingOwner owner;
  package.SetOwner(&owner);
  ASSERT_EQ(Install(path, package), 0);
  EXPECT_EQ(ReadAll(Stickers("Mine/a.png")), "theirs");
  EXPECT_EQ(ReadAll(Stickers("Mine/a_2.png")), "A");
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageEntryInstalled), (std::vector<int64_t>{2}));
  EXPECT_EQ(RecordLines(Records("pack"))[1], Stickers("Mine/a.png") + "|" + Stickers("Mine/a_2.png"));

  // Fills the numbers 3 to 49. With a.png and a_2.png already there, no name is left to try for
  // a.png.
  for (int n = 3; n <= 49; ++n) scratch.WriteFile(Stickers("Mine/a_" + std::to_string(n) + ".png").substr(scratch.Path().size()), "x");
  // b.png comes first on purpose: it can be written, and so has to be taken back when a.png fails.
  const std::string full = MakePackage("full.tpk", {{"Mine", {{"b.png", "B"}, {"a.png", "A2"}}}});
  CTN3PackageFile second;
  EXPECT_EQ(Install(full, second), kResultCreateFailed);
  // The file written before the failing one is taken back, and no record made.
  EXPECT_FALSE(std::filesystem::exists(Stickers("Mine/b.png")));
  // a.png, a_2.png and the 47 files from a_3.png to a_49.png, with no b.png and no hidden file.
  EXPECT_EQ(Tree(Stickers("Mine")).size(), 49u);
  EXPECT_FALSE(std::filesystem::exists(Records("full")));
  EXPECT_EQ(Tree(Records()).size(), 1u);
}

// The library lists names ignoring case: the user's file under the name in
// other letters is taken as the same name, and the removal of the package
// later leaves it.
TEST_F(PackageInstallTest, ANameTakenInOtherLettersGetsTheNextNumber) {
  scratch.WriteFile("home/.local/share/Brackwel Works/Tintora 3/Stickers/Mine/A.png", "theirs");
  const std::string path = MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}}}});
  CTN3PackageFile package;
  RecordingOwner owner;
  package.SetOwner(&owner);
  ASSERT_EQ(Install(path, package), 0);
  // The number is added to the name as the package spells it, in small letters, and not to the
  // user's spelling.
  EXPECT_EQ(Tree(Stickers("Mine")),
            (std::map<std::string, std::string>{{"A.png", "theirs"}, {"a_2.png", "A"}}));
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageEntryInstalled), (std::vector<int64_t>{2}));
  const std::string line = RecordLines(Records("pack"))[1];
  // The part after the bar is where the file really went. Removing by the wanted path instead
  // would name a file the package never wrote.
  const std::string installed = line.substr(line.find('|') + 1);
  EXPECT_EQ(installed, Stickers("Mine/a_2.png"));
  EXPECT_EQ(RemoveInstalledFile(Wide(installed)), InstalledFileRemoval::kRemoved);
  EXPECT_EQ(Tree(Stickers("Mine")), (std::map<std::string, std::string>{{"A.png", "theirs"}}));
}

TEST_F(PackageInstallTest, AReinstallIsAskedAndThenReplacesTheRecordedFiles) {
  // Collects the questions instead of showing them, so the test can give the answers itself. It
  // has to be unset before it goes out of scope at the end of the test.
  QuestionManager manager;
  SetUIManager(&manager);
  CTN3PackageFile first;
  const std::string path =
      MakePackage("pack.tpk", {{"Mine", {{"a.png", "A"}, {"b.png", "B"}}}}, &first);
  // Takes the name a.png, which forces the first installation to record a_2.png.
  scratch.WriteFile(Stickers("Mine/a.png").substr(scratch.Path().size()), "theirs");
  {
    CTN3PackageFile package;
    ASSERT_EQ(Install(path, package), 0);
  }
  ASSERT_EQ(ReadAll(Stickers("Mine/a_2.png")), "A");
  // The same package under another file name: asked, nothing written yet.
  std::filesystem::copy_file(path, scratch.Path("incoming/again.tpk"));
  // Frees the plain name, so that the reinstallation can show that it chooses names afresh rather
  // than reusing the recorded a_2.png.
  std::filesystem::remove(Stickers("Mine/a.png"));
  CTN3PackageFile package;
  RecordingOwner owner;
  package.SetOwner(&owner);
  // The result is 0 although nothing is installed yet: it says that the question was put. The
  // owner hears nothing until the answer comes.
  ASSERT_EQ(Install(scratch.Path("incoming/again.tpk"), package), 0);
  ASSERT_EQ(manager.questions.size(), 1u);
  EXPECT_EQ(manager.questions[0].captionId, CTN3PackageFile::kInstallQuestion);
  EXPECT_EQ(manager.questions[0].requester, &package);
  EXPECT_TRUE(owner.heard.empty());
  EXPECT_EQ(Tree(Stickers("Mine")).size(), 2u);

  // An answer from a pane with another identifier belongs to some other question and must not
  // start the installation.
  AnsweringPane other(12345);
  EXPECT_EQ(package.OnMessage(CTN3PackageFile::kMessageQuestionAnswered, &other, 1, 1), 0);
  EXPECT_TRUE(owner.heard.empty());
  AnsweringPane dialog(CTN3PackageFile::kInstallQuestion);
  package.OnMessage(CTN3PackageFile::kMessageQuestionAnswered, &dialog, 1, 1);
  // The recorded a_2.png made way, and a.png is free again.
  EXPECT_EQ(Tree(Stickers("Mine")), (std::map<std::string, std::string>{{"a.png", "A"}, {"b.png", "B"}}));
  EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageOutcome), (std::vector<int64_t>{3}));
  // Rewritten under its own name.
  EXPECT_EQ(Tree(Records()).size(), 1u);
  // The record stays "pack", the name from the first installation, although the file is now
  // again.tpk. Its line now names a.png on both sides.
  EXPECT_EQ(RecordLines(Records("pack"))[1], Stickers("Mine/a.png") + "|" + Stickers("Mine/a.png"));

  CTN3PackageFile declined;
  RecordingOwner declinedOwner;
  declined.SetOwner(&declinedOwner);
  ASSERT_EQ(Install(path, declined), 0);
  // Answer 0 declines. The owner still gets an outcome, 5 instead of the 3 of a finished
  // installation, so it is not left waiting.
  declined.OnMessage(CTN3PackageFile::kMessageQuestionAnswered, &dialog, 0, 1);
  EXPECT_EQ(declinedOwner.PayloadsOf(CTN3PackageFile::kMessageOutcome), (std::vector<int64_t>{5}));
  SetUIManager(nullptr);
}

TEST_F(PackageInstallTest, AnotherPackageOfTheSameFileNameGetsANumberedRecord) {
  // Every round makes a new package with its own identifier under the same file name, so it is no
  // reinstallation and no question comes up. The group names differ to keep a.png free.
  for (int i = 0; i < 3; ++i) {
    const std::string path = MakePackage("pack.tpk", {{"G" + std::to_string(i), {{"a.png", "A"}}}});
    CTN3PackageFile package;
    ASSERT_EQ(Install(path, package), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(Records("pack")));
  EXPECT_TRUE(std::filesystem::exists(Records("pack_2")));
  EXPECT_TRUE(std::filesystem::exists(Records("pack_3")));
  // A file name that is no safe name gives a record name that is one.
  const std::string odd = MakePackage("odd:na\tme.tpk", {{"G9", {{"a.png", "A"}}}});
  CTN3PackageFile package;
  ASSERT_EQ(Install(odd, package), 0);
  // The colon and the tab each become an underscore, and the extension is dropped.
  EXPECT_TRUE(std::filesystem::exists(Records("odd_na_me")));
}

}  // namespace

namespace {

TEST_F(PackageInstallTest, EachKindInstallsBelowItsOwnRoot) {
  CTN3UIManager manager;
  SetUIManager(&manager);
  // Preset folders carry the name of their tool, so the expected path is built from the name the
  // manager gives for this command.
  const int32_t oilBrush = CTN3UIManager::CommandFromToolId(4900);
  const std::string tool = Narrow(manager.GetCommandName(oilBrush));
  struct SCase {
    int kind;
    int32_t value;
    std::string folder;
  };
  // Kind 9 goes below the user's documents; the others stay in the application's own folder. Only
  // kind 2 needs a tool.
  const SCase cases[] = {
      {0, -1, App("Languages/G/")},
      {1, -1, App("Stickers/G/")},
      {2, oilBrush, App("Presets/" + tool + "/G/")},
      {3, -1, App("Stencils/G/")},
      {4, -1, App("Swatches/G/")},
      {5, -1, App("Sizes/G/")},
      {6, -1, App("Pickers/G/")},
      {7, -1, App("Grains/G/")},
      {9, -1, scratch.Path("home/Documents/Paintings/Scripts/G/")},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // The identifier is derived from the kind, 10 for kind 0 up to 19 for kind 9. With a shared
    // one, the second round would count as a reinstallation and wait for an answer.
    const std::string path = WriteRaw(
        "kind.tpk", raw::Signature() + raw::Identifier(static_cast<char>(10 + c.kind)) +
                        raw::Group(c.kind, "G", raw::Entry("f.txt", "F"), c.value));
    CTN3PackageFile package;
    ASSERT_EQ(Install(path, package), 0);
    EXPECT_EQ(ReadAll(c.folder + "f.txt"), "F");
  }
  // A tool preset group naming no tool has no folder to go to.
  const std::string none = WriteRaw("none.tpk", raw::Signature() + raw::Identifier(99) +
                                                    raw::Group(2, "G", raw::Entry("f.txt", "F"), -1));
  CTN3PackageFile package;
  EXPECT_EQ(Install(none, package), kResultCreateFailed);
  SetUIManager(nullptr);
}

}  // namespace

namespace {

TEST_F(PackageInstallTest, AFailedReinstallLeavesThePreviousFiles) {
  // Kept because the hand-made package further down has to carry the identifier this one was
  // written with.
  CTN3PackageFile first;
  const std::string path = MakePackage("pack.tpk", {{"Mine", {{"a.png", "old"}}}}, &first);
  {
    CTN3PackageFile package;
    ASSERT_EQ(Install(path, package), 0);
  }
  const std::string record = ReadAll(Records("pack"));
  std::filesystem::create_directories(scratch.Path("outside"));
  // A group folder that is a link makes the installation fail, here in the second group, after
  // Mine has been dealt with.
  std::filesystem::create_directory_symlink(scratch.Path("outside"), Stickers("Linked"));
  // The same package again, whose second group cannot be written.
  const std::string id(reinterpret_cast<const char*>(first.GetIdentifier()), 16);
  const std::string again = WriteRaw(
      "again.tpk", raw::Signature() + raw::Chunk(7, id) +
                       raw::Group(1, "Mine", raw::Entry("a.png", "new")) +
                       raw::Group(1, "Linked", raw::Entry("x", "X")));
  CTN3PackageFile package;
  // Finds the record of the same identifier and stops at the question. Nothing has been replaced
  // so far.
  ASSERT_EQ(Install(again, package), 0);
  EXPECT_EQ(package.Install(nullptr, CTN3PackageFile::kModeOver), kResultCreateFailed);
  // The old content is back under its own name, with no numbered or hidden file beside it.
  EXPECT_EQ(Tree(Stickers("Mine")), (std::map<std::string, std::string>{{"a.png", "old"}}));
  EXPECT_EQ(ReadAll(Records("pack")), record);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.Path("outside")));
}

}  // namespace
