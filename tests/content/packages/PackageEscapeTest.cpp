/*
 * Installs hostile packages, built byte by byte, and checks that the rest of the scratch folder
 * stays as it was. A snapshot of the files outside the content folders is taken before an
 * installation and compared with one taken after it. Other checks are about undoing: an
 * installation that fails, or whose process is killed, must leave neither files nor a record once
 * it is taken back. The fixture puts files of known content in place first, so an overwrite shows
 * up as changed text.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "content/packages/InstallSession.h"
#include "content/packages/PackageFile.h"
#include "framework/base/Result.h"
#include "tests/content/packages/PackageTesting.h"

namespace {

class PackageEscapeTest : public PackageTest {
 protected:
  // The folders are made up front because the tests list them and ask whether they are empty,
  // which std::filesystem::is_empty answers with an exception when the folder is missing.
  void SetUp() override {
    PackageTest::SetUp();
    scratch.WriteFile("outside/victim", "keep");
    scratch.WriteFile("home/.bashrc", "mine");
    std::filesystem::create_directories(Stickers("Mine"));
    std::filesystem::create_directories(Records());
  }
  // Everything of the scratch folder that no installation may touch.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> out;
    // Tree gives paths relative to the scratch folder, so its path is cut off the front of the
    // content folders before they serve as prefixes.
    const std::string base = scratch.Path();
    const std::string kept[] = {Stickers().substr(base.size()), Records().substr(base.size()),
                                "incoming/"};
    for (const auto& [path, content] : Tree(base))
      if (std::none_of(std::begin(kept), std::end(kept),
                       [&](const std::string& prefix) { return path.rfind(prefix, 0) == 0; }))
        out[path] = content;
    return out;
  }
  static std::string Header(char id = 5) {
    return raw::Signature() + raw::Identifier(id) + raw::Chunk(2, raw::Line("Hostile"));
  }
};

TEST_F(PackageEscapeTest, NoPackageWritesOutsideTheContentRoot) {
  struct SCase {
    const char* what;
    std::string entries;
    int result;
    std::map<std::string, std::string> mine;  // what Mine holds afterwards
  };
  // The length is given because a string built from the bare literal would end at the zero and
  // hold just "a".
  const std::string nul("a\0b", 3);
  // Of a path only the part after the last slash or backslash counts, so "../../.bashrc" lands as
  // Mine/.bashrc. If that part is unfit as a name, as ".." or the empty end of "a/" is, the entry
  // is refused, yet the installation still returns 0.
  const SCase cases[] = {
      {"a path up to the home folder", raw::Entry("../../.bashrc", "X"), 0, {{".bashrc", "X"}}},
      {"a path up with backslashes", raw::Entry("..\\..\\x", "X"), 0, {{"x", "X"}}},
      {"a drive path", raw::Entry("C:\\\\evil.png", "X"), 0, {{"evil.png", "X"}}},
      {"a name with a zero", raw::Entry(nul, "X"), 0, {}},
      {"a name of full stops", raw::Entry("/made/..", "X") + raw::Entry("a/", "Y"), 0, {}},
      {"a name with a colon", raw::Entry("a:b", "X"), 0, {}},
      {"a name with a control character", raw::Entry("a\tb", "X"), 0, {}},
      {"a name too long", raw::Entry(std::string(256, 'n'), "X"), 0, {}},
  };
  const std::map<std::string, std::string> before = Outside();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share identifier 5 and the records stay between them. The mode is therefore passed
    // outright: with the default one, a package already on record is asked about first and nothing
    // is written.
    const std::string path = WriteRaw("hostile.tpk", Header() + raw::Group(1, "Mine", c.entries));
    CTN3PackageFile package;
    RecordingOwner owner;
    package.SetOwner(&owner);
    EXPECT_EQ(Install(path, package, CTN3PackageFile::kModeBeside), c.result);
    EXPECT_EQ(Tree(Stickers("Mine")), c.mine);
    if (c.mine.empty()) {
      EXPECT_EQ(owner.PayloadsOf(CTN3PackageFile::kMessageEntryInstalled)[0],
                CTN3PackageFile::kEntryRefused);
    }
    EXPECT_EQ(Outside(), before);
    // Empties the group folder, so that the next case finds just its own files there and no name
    // is taken.
    std::filesystem::remove_all(Stickers("Mine"));
    std::filesystem::create_directories(Stickers("Mine"));
  }
}

TEST_F(PackageEscapeTest, LinksOnTheWayAreRefusedAndTheInstallTakenBack) {
  std::filesystem::create_directory_symlink(scratch.Path("outside"), Stickers("Linked"));
  // Both links stay in place during both cases. In each case a.png comes first, so that there is a
  // finished entry to take back when the link is met.
  std::filesystem::create_symlink(scratch.Path("outside/victim"), Stickers("Mine/b.png"));
  const std::map<std::string, std::string> before = Outside();
  struct SCase {
    const char* what;
    std::string groups;
  };
  const SCase cases[] = {
      {"a group folder that is a link",
       raw::Group(1, "Mine", raw::Entry("a.png", "A")) +
           raw::Group(1, "Linked", raw::Entry("victim", "X") + raw::Entry("new", "X"))},
      {"a destination that is a link",
       raw::Group(1, "Mine", raw::Entry("a.png", "A") + raw::Entry("b.png", "X"))},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTN3PackageFile package;
    EXPECT_EQ(Install(WriteRaw("links.tpk", Header() + c.groups), package, 1), kResultCreateFailed);
    EXPECT_EQ(Outside(), before);
    // The file of the group before is gone again, and there is no record.
    EXPECT_FALSE(std::filesystem::exists(Stickers("Mine/a.png")));
    // An empty folder also rules out a leftover ".partial" journal, not just a finished record.
    EXPECT_TRUE(std::filesystem::is_empty(Records()));
  }
}

TEST_F(PackageEscapeTest, APreviousPathOutsideTheGroupFolderIsNeverReplaced) {
  // A record of this package naming files elsewhere as its previous ones.
  std::string record = raw::Identifier(5) + raw::Chunk(2, raw::Line("Hostile"));
  // A record line reads "wanted path|installed path". The third path begins with the group folder
  // and then climbs out of it, so comparing beginnings alone would accept it.
  for (const std::string& installed : {std::string("/etc/passwd"), scratch.Path("outside/victim"),
                                       Stickers("Mine/../../../../../outside/victim")})
    record += raw::Chunk(0, raw::Line(Stickers("Mine/a.png") + "|" + installed));
  scratch.WriteFile(Records("old").substr(scratch.Path().size()), record);
  // This file lies outside the scratch folder, where the snapshot cannot see it, so it is compared
  // on its own.
  const std::string passwd = ReadAll("/etc/passwd");
  const std::map<std::string, std::string> before = Outside();
  CTN3PackageFile package;
  const std::string path = WriteRaw("again.tpk", Header() + raw::Group(1, "Mine", raw::Entry("a.png", "A")));
  // The identifier matches the record, so this call returns 0 with the question still open. The
  // call after it, in replace mode, does the writing.
  ASSERT_EQ(Install(path, package), 0);
  ASSERT_EQ(package.Install(nullptr, CTN3PackageFile::kModeOver), 0);
  EXPECT_EQ(ReadAll(Stickers("Mine/a.png")), "A");
  EXPECT_EQ(Outside(), before);
  EXPECT_EQ(ReadAll("/etc/passwd"), passwd);
}

TEST_F(PackageEscapeTest, AnInstallKilledMidwayIsTakenBackByTheNext) {
  std::string entries;
  for (int i = 1; i <= 6; ++i) entries += raw::Entry("f" + std::to_string(i), "data");
  const std::string path = WriteRaw("six.tpk", Header(6) + raw::Group(1, "Mine", entries));
  // The owner of the child dies when the third file is in place.
  class DyingOwner : public tCCmdTarget {
   public:
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
      // The code is tested first, so other messages do not count. SIGKILL cannot be caught, so no
      // destructor or rollback runs in the child and the disk stays as it was at that moment.
      if (code == CTN3PackageFile::kMessageEntryInstalled && ++m_files == 3) raise(SIGKILL);
      return 0;
    }
    int m_files = 0;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CTN3PackageFile package;
    DyingOwner owner;
    package.SetOwner(&owner);
    Install(path, package);
    // Reached only if the kill did not happen. The child then ends normally without running the
    // parent's test code, and the WIFSIGNALED check fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Three in place, the other three still under their hidden names.
  const std::map<std::string, std::string> left = Tree(Stickers("Mine"));
  // Six files at the third message mean that the contents of the whole group are written under
  // hidden names before the first one gets its real name.
  EXPECT_EQ(left.size(), 6u);
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const auto& file) { return file.first[0] != '.'; }),
            3);
  EXPECT_TRUE(std::filesystem::exists(Records("six.partial")));

  CTN3PackageFile next;
  // Another identifier and another group: the cleaning up does not depend on the same package
  // being installed again.
  const std::string other = WriteRaw("other.tpk", Header(7) + raw::Group(1, "Else", raw::Entry("g", "G")));
  ASSERT_EQ(Install(other, next), 0);
  EXPECT_TRUE(Tree(Stickers("Mine")).empty());
  EXPECT_EQ(Tree(Records()), (std::map<std::string, std::string>{{"other", ReadAll(Records("other"))}}));
}

}  // namespace
