#include "platform/FileOperations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/TextCodec.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using FileOperations = ScratchFolderTest;

TEST_F(FileOperations, CopyKeepsThePermissions) {
  const std::string source = scratch.WriteFile("tool.sh", "#!/bin/sh\n");
  fs::permissions(source, fs::perms(0750));
  const std::string target = scratch.Path("copy.sh");
  ASSERT_EQ(
      platform::CopyFile(platform::NarrowToUtf16(source), platform::NarrowToUtf16(target), false),
      platform::FileOutcome::kDone);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0750));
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

}  // namespace
