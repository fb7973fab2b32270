#include "platform/FileOperations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/platform/SyncWatch.h"

namespace {

namespace fs = std::filesystem;

using FileOperations = ScratchFolderTest;

// A copy of a read-only file is one its owner may write: a preset imported
// from a read-only disc must stay one a new preset of its name can replace.
TEST_F(FileOperations, CopyKeepsThePermissionsButTheReadOnlyMark) {
  const struct {
    const char* name;
    fs::perms source;
    fs::perms copy;
  } kCases[] = {
      {"tool.sh", fs::perms(0750), fs::perms(0750)},
      {"preset.prs", fs::perms(0444), fs::perms(0644)},
  };
  for (const auto& copied : kCases) {
    const std::string source = scratch.WriteFile(copied.name, "content");
    fs::permissions(source, copied.source);
    const std::string target = scratch.Path(std::string("copy-") + copied.name);
    ASSERT_EQ(
        platform::CopyFile(platform::NarrowToUtf16(source), platform::NarrowToUtf16(target), false),
        platform::FileOutcome::kDone);
    EXPECT_EQ(fs::status(target).permissions(), copied.copy) << copied.name;
    EXPECT_EQ(platform::WriteFileReplacing(platform::NarrowToUtf16(target), "new", 3),
              platform::FileOutcome::kDone)
        << copied.name;
  }
}

// Only runs where a second file system (the shared-memory one) is at hand.
TEST_F(FileOperations, MovesAcrossFileSystemsWithoutReplacing) {
  struct stat here;
  struct stat there;
  if (stat(scratch.Path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  const std::string target =
      "/dev/shm/" + fs::path(scratch.Path()).parent_path().filename().string();
  const std::string source = scratch.WriteFile("moving.txt", "content");
  const std::string existing = target + "-existing";
  std::ofstream(existing) << "kept";
  EXPECT_EQ(platform::MoveFile(platform::NarrowToUtf16(source), platform::NarrowToUtf16(existing)),
            platform::FileOutcome::kTargetExists);
  EXPECT_EQ(FileContent(existing), "kept");
  EXPECT_EQ(FileContent(source), "content");

  EXPECT_EQ(platform::MoveFile(platform::NarrowToUtf16(source), platform::NarrowToUtf16(target)),
            platform::FileOutcome::kDone);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(FileContent(target), "content");
  fs::remove(target);
  fs::remove(existing);
}

// A second name shares the file: a later replace of one name leaves the
// other with the old content. Nothing is ever linked over.
TEST_F(FileOperations, ALinkIsASecondNameAndNeverReplaces) {
  const std::string source = scratch.WriteFile("restart.ptg", "kept");
  const std::string other = scratch.WriteFile("other.ptg", "other");
  const std::u16string wideSource = platform::NarrowToUtf16(source);
  EXPECT_EQ(platform::LinkFile(wideSource, platform::NarrowToUtf16(other)),
            platform::FileOutcome::kTargetExists);
  EXPECT_EQ(FileContent(other), "other");
  EXPECT_EQ(platform::LinkFile(platform::NarrowToUtf16(scratch.Path("gone.ptg")),
                               platform::NarrowToUtf16(scratch.Path("aside.ptg"))),
            platform::FileOutcome::kSourceMissing);

  const std::string aside = scratch.Path("aside.ptg");
  ASSERT_EQ(platform::LinkFile(wideSource, platform::NarrowToUtf16(aside)),
            platform::FileOutcome::kDone);
  EXPECT_TRUE(fs::equivalent(source, aside));
  ASSERT_EQ(platform::WriteFileReplacing(wideSource, "new", 3), platform::FileOutcome::kDone);
  EXPECT_EQ(FileContent(source), "new");
  EXPECT_EQ(FileContent(aside), "kept");
}

TEST_F(FileOperations, PathsWithoutAnExactDiskFormNameNothing) {
  const std::u16string unpaired = platform::NarrowToUtf16(scratch.Path("x")) + u'\xD800';
  EXPECT_EQ(platform::RemoveFile(unpaired), platform::FileOutcome::kSourceMissing);
  EXPECT_EQ(platform::MoveFile(unpaired, platform::NarrowToUtf16(scratch.Path("y"))),
            platform::FileOutcome::kSourceMissing);
  EXPECT_EQ(platform::CopyFile(platform::NarrowToUtf16(scratch.WriteFile("z")), unpaired, true),
            platform::FileOutcome::kFailed);
  EXPECT_FALSE(platform::RemoveFolderContents(u""));
}

}  // namespace

namespace {

// Everything in a folder, hidden names included.
size_t EntryCount(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(FileOperations, WritingReplacesWholeAndKeepsThePermissions) {
  const std::string folder = scratch.Path("out");
  fs::create_directory(folder);
  const std::string target = folder + "/painting.png";
  const std::u16string wideTarget = platform::NarrowToUtf16(target);
  ASSERT_EQ(platform::WriteFileReplacing(wideTarget, "first", 5), platform::FileOutcome::kDone);
  EXPECT_EQ(FileContent(target), "first");
  // A new file gets the usual permissions less the creation mask, never the
  // private ones of a temporary file.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask));

  fs::permissions(target, fs::perms(0640));
  ASSERT_EQ(platform::WriteFileReplacing(wideTarget, "second, longer", 14),
            platform::FileOutcome::kDone);
  EXPECT_EQ(FileContent(target), "second, longer");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_EQ(EntryCount(folder), 1u);
}

TEST_F(FileOperations, AFailedWriteLeavesNothingBehind) {
  const std::string folder = scratch.Path("sub");
  fs::create_directory(folder);
  // A folder in the target's place cannot be replaced by a file.
  fs::create_directory(folder + "/taken");
  EXPECT_EQ(platform::WriteFileReplacing(platform::NarrowToUtf16(folder + "/taken"), "x", 1),
            platform::FileOutcome::kFailed);
  EXPECT_EQ(EntryCount(folder), 1u);
  EXPECT_EQ(platform::WriteFileReplacing(platform::NarrowToUtf16(scratch.Path("none/file")), "x", 1),
            platform::FileOutcome::kFailed);
}

// A failed write tells why in the system's words, for the painter to read;
// the next write that succeeds forgets it.
TEST_F(FileOperations, AFailedWriteSaysWhy) {
  const std::string folder = scratch.Path("taken");
  fs::create_directory(folder);
  const std::string fifo = scratch.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string readOnly = scratch.WriteFile("kept.png", "kept");
  fs::permissions(readOnly, fs::perms(0444));
  const struct {
    std::string target;
    const char16_t* reason;
  } kCases[] = {
      {scratch.Path("none/file.png"), u"No such file or directory"},
      {folder, u"Is a directory"},
      {fifo, u"Operation not supported"},
      {readOnly, u"Permission denied"},
  };
  for (const auto& failing : kCases) {
    EXPECT_NE(platform::WriteFileReplacing(platform::NarrowToUtf16(failing.target), "x", 1),
              platform::FileOutcome::kDone);
    EXPECT_EQ(platform::LastWriteFailure(), failing.reason) << failing.target;
  }
  ASSERT_EQ(platform::WriteFileReplacing(platform::NarrowToUtf16(scratch.Path("fine.png")), "x", 1),
            platform::FileOutcome::kDone);
  EXPECT_EQ(platform::LastWriteFailure(), u"");
}

}  // namespace

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileOperations, TemporaryFilesAreNamedAfterTheTargetAndTheWriter) {
  const std::string target = scratch.Path("harbour.ptg");
  const std::u16string path = platform::CreateEmptyFileBeside(platform::NarrowToUtf16(target));
  const std::string made = fs::path(platform::Utf16ToNarrow(path)).filename().string();
  const std::string start = ".harbour.ptg.tintora-new-";
  const std::string end = "-" + std::to_string(getpid()) + "-";
  ASSERT_TRUE(made.starts_with(start)) << made;
  EXPECT_NE(made.find(end, start.size() + 1), std::string::npos) << made;

  // A target whose name leaves no room for the rest is shortened in the
  // temporary name only.
  const std::string longName = scratch.Path(std::string(250, 'n') + ".ptg");
  ASSERT_EQ(platform::WriteFileReplacing(platform::NarrowToUtf16(longName), "long", 4),
            platform::FileOutcome::kDone);
  EXPECT_EQ(FileContent(longName), "long");
}

TEST_F(FileOperations, WritingRemovesTheLeftoversOfEndedWritersOnly) {
  const std::string folder = scratch.Path("paintings");
  fs::create_directory(folder);
  const std::string target = folder + "/harbour.ptg";
  const std::u16string wideTarget = platform::NarrowToUtf16(target);
  // This machine's part of a name, from a temporary file made here.
  const std::u16string path = platform::CreateEmptyFileBeside(wideTarget);
  const std::string made = fs::path(platform::Utf16ToNarrow(path)).filename().string();
  const std::string mark = ".tintora-new-";
  const std::string running = "-" + std::to_string(getpid()) + "-";
  const size_t hostStart = made.find(mark) + mark.size();
  const std::string host = made.substr(hostStart, made.rfind(running) - hostStart);
  const std::string ended = std::to_string(EndedProcess());
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {
      {made, true},
      {".harbour.ptg.tintora-new-" + host + "-" + ended + "-0", false},
      {".sea.png.tintora-new-" + host + "-" + ended + "-7", false},
      {".a-b.tintora-new-c.ptg.tintora-new-" + host + "-" + ended + "-2", false},
      // A count this process will not reach in the test, so that it is not
      // the name made above.
      {".harbour.ptg.tintora-new-" + host + running + "999999", true},
      {".harbour.ptg.tintora-new-elsewhere-" + ended + "-0", true},
      {".harbour.ptg.tintora-new-" + host + "-" + ended + "-x", true},
      {".harbour.ptg.tintora-new-" + host + "--0", true},
      {"harbour.ptg.tintora-new-" + host + "-" + ended + "-0", true},
      {".tintora-new-0a1b2c3d4e5f", true},
  };
  for (const Case& c : cases) std::ofstream(folder + "/" + c.name) << "part";
  // Only files go: a folder under such a name stays.
  const std::string endedFolder = ".harbour.ptg.tintora-new-" + host + "-" + ended + "-9";
  fs::create_directory(folder + "/" + endedFolder);

  ASSERT_EQ(platform::WriteFileReplacing(wideTarget, "new", 3), platform::FileOutcome::kDone);
  std::vector<std::string> expected = {"harbour.ptg", endedFolder};
  for (const Case& c : cases) {
    if (c.kept) expected.push_back(c.name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedEntries(folder), expected);
}

TEST_F(FileOperations, LeftoversGoWithoutAWriteToo) {
  const std::string target = scratch.Path("harbour.ptg");
  const std::u16string wideTarget = platform::NarrowToUtf16(target);
  const std::string made = platform::Utf16ToNarrow(platform::CreateEmptyFileBeside(wideTarget));
  const std::string pid = "-" + std::to_string(getpid()) + "-";
  std::string leftover = made;
  leftover.replace(made.rfind(pid), pid.size(), "-" + std::to_string(EndedProcess()) + "-");
  std::ofstream(leftover) << "part";
  platform::RemoveLeftoversBeside(wideTarget);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(made));
}

using FileOperationsThroughLinks = ScratchFolderTest;

// Every way a file is written whole through a temporary file beside it.
struct ReplacingWriter {
  const char* name;
  platform::FileOutcome (*write)(const std::string& target, const std::string& content);
};

platform::FileOutcome WriteReplacing(const std::string& target, const std::string& content) {
  return platform::WriteFileReplacing(platform::NarrowToUtf16(target), content.data(),
                                      content.size());
}

platform::FileOutcome CopyReplacing(const std::string& target, const std::string& content) {
  const std::string source = target + ".source";
  std::ofstream(source, std::ios::binary) << content;
  const platform::FileOutcome outcome = platform::CopyFile(
      platform::NarrowToUtf16(source), platform::NarrowToUtf16(target), true);
  fs::remove(source);
  return outcome;
}

platform::FileOutcome PlaceBesideAndReplace(const std::string& target,
                                            const std::string& content) {
  const std::u16string wideTarget = platform::NarrowToUtf16(target);
  const std::u16string beside = platform::CreateEmptyFileBeside(wideTarget);
  if (beside.empty()) return platform::FileOutcome::kFailed;
  std::ofstream(platform::Utf16ToNarrow(beside), std::ios::binary) << content;
  const platform::FileOutcome outcome = platform::ReplaceFile(beside, wideTarget);
  if (outcome != platform::FileOutcome::kDone) platform::RemoveFile(beside);
  return outcome;
}

constexpr ReplacingWriter kReplacingWriters[] = {
    {"WriteFileReplacing", WriteReplacing},
    {"CopyFile", CopyReplacing},
    {"CreateEmptyFileBeside and ReplaceFile", PlaceBesideAndReplace},
};

// A painter's link to a painting in another folder stays a link, and the
// painting it names gets the new content, also through a chain of links
// and a link whose painting is not there yet.
TEST_F(FileOperationsThroughLinks, ALinkIsWrittenThroughAndStays) {
  for (const ReplacingWriter& writer : kReplacingWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder local;
    const std::string real = local.Path("real");
    const std::string links = local.Path("links");
    fs::create_directories(real);
    fs::create_directories(links);
    const std::string painting = local.WriteFile("real/painting.tn3", "old");
    fs::create_symlink("../real/painting.tn3", links + "/near");
    fs::create_symlink(links + "/near", links + "/far");
    fs::create_symlink("../real/later.tn3", links + "/dangling");

    for (const char* link : {"/near", "/far"}) {
      ASSERT_EQ(writer.write(links + link, link), platform::FileOutcome::kDone) << link;
      EXPECT_TRUE(fs::is_symlink(links + link)) << link;
      EXPECT_EQ(FileContent(painting), link);
    }
    ASSERT_EQ(writer.write(links + "/dangling", "new"), platform::FileOutcome::kDone);
    EXPECT_TRUE(fs::is_symlink(links + "/dangling"));
    EXPECT_EQ(FileContent(real + "/later.tn3"), "new");
    EXPECT_EQ(EntryCount(links), 3u);
    EXPECT_EQ(EntryCount(real), 2u);
  }
}

// Neither a fifo nor a file marked read-only is a file to be replaced: the
// write is refused, also through a link, as a write in place would be, and
// leaves them as they were, and nothing else, in their folder.
TEST_F(FileOperationsThroughLinks, ASpecialOrReadOnlyFileIsRefusedAndKept) {
  for (const ReplacingWriter& writer : kReplacingWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder local;
    const std::string folder = local.Path("kept");
    fs::create_directories(folder);
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe", folder + "/to-pipe");
    const std::string painting = local.WriteFile("kept/painting.tn3", "kept");
    fs::permissions(painting, fs::perms(0444));
    fs::create_symlink("painting.tn3", folder + "/to-painting");
    for (const std::string& target :
         {fifo, folder + "/to-pipe", painting, folder + "/to-painting"}) {
      EXPECT_EQ(writer.write(target, "x"), platform::FileOutcome::kFailed) << target;
      EXPECT_TRUE(fs::is_fifo(fifo));
      EXPECT_EQ(FileContent(painting), "kept");
      EXPECT_EQ(EntryCount(folder), 4u);
    }
  }
}

// A crash just after the new name is in place must find the new content
// on the disk, and the name lasts only once its folder is synced: the file
// is synced whole (more than a stream's buffer holds) while it still has
// its temporary name, the folder after.
TEST_F(FileOperationsThroughLinks, TheContentIsSyncedBeforeItTakesTheName) {
  for (const ReplacingWriter& writer : kReplacingWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder local;
    const std::string target = local.WriteFile("painting.tn3", "old");
    const std::string written(300 * 1024, 'n');
    CSyncWatch watch;
    ASSERT_EQ(writer.write(target, written), platform::FileOutcome::kDone);
    ASSERT_EQ(FileContent(target), written);
    EXPECT_EQ(watch.PlacementFault(target), "");
  }
}

}  // namespace
