/*
 * Checks where the lock puts its file and which folders and files it refuses. The fixture points
 * TMPDIR and XDG_RUNTIME_DIR into a scratch folder, so the environment alone decides the place.
 * With no runtime folder the lock falls back to a per-user folder under TMPDIR; with one, it uses
 * that folder directly.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/ScratchFolder.h"

namespace {

using platform::InstanceLock;

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    scratch.SetVariable("TMPDIR", scratch.Path("tmp"));
    // Empty counts as unset.
    scratch.SetVariable("XDG_RUNTIME_DIR", "");
    std::filesystem::create_directories(scratch.Path("tmp"));
    std::filesystem::create_directories(scratch.Path("run"));
  }

  // For user id 1000 this is tmp/tintora-1000. SetUp leaves it uncreated, so a test can let the
  // lock make it or put something else there first.
  std::string PrivateFolder() const { return scratch.Path("tmp/tintora-" + std::to_string(getuid())); }

  ScratchFolder scratch;
};

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheLockLiesInAPrivateFolderOfTheUsers) {
  InstanceLock first;
  ASSERT_EQ(first.Acquire(u"Tintora"), InstanceLock::kAcquired);
  struct stat status;
  // lstat does not follow links, so a link to a folder would fail the S_ISDIR check below.
  ASSERT_EQ(lstat(PrivateFolder().c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(PrivateFolder() + "/Tintora.lock"));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("tmp/Tintora.lock")));
  InstanceLock second;
  EXPECT_EQ(second.Acquire(u"Tintora"), InstanceLock::kAlreadyHeld);
  first.Release();
  EXPECT_EQ(second.Acquire(u"Tintora"), InstanceLock::kAcquired);
}

TEST_F(InstanceLockTest, AFolderOthersCanWriteIntoOrALinkIsRefused) {
  // The private folder made beforehand by someone else's rules.
  ASSERT_EQ(mkdir(PrivateFolder().c_str(), 0777), 0);
  // The umask cuts the mode given to mkdir (022 turns 0777 into 0755), so the write bits for
  // others need a chmod.
  ASSERT_EQ(chmod(PrivateFolder().c_str(), 0777), 0);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(u"Tintora"), InstanceLock::kFailed);
  // rmdir succeeds only on an empty folder, so this also shows that the refused attempt left no
  // file behind.
  ASSERT_EQ(rmdir(PrivateFolder().c_str()), 0);
  // Or a link to a folder of another's choosing.
  ASSERT_EQ(symlink(scratch.Path("run").c_str(), PrivateFolder().c_str()), 0);
  EXPECT_EQ(lock.Acquire(u"Tintora"), InstanceLock::kFailed);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("run/Tintora.lock")));
}

TEST_F(InstanceLockTest, ALinkInPlaceOfTheLockFileIsNeverFollowed) {
  scratch.SetVariable("XDG_RUNTIME_DIR", scratch.Path("run"));
  const std::string target = scratch.Path("elsewhere");
  // The target does not exist, so creating the lock file through the link would make it appear.
  ASSERT_EQ(symlink(target.c_str(), scratch.Path("run/Tintora.lock").c_str()), 0);
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(u"Tintora"), InstanceLock::kFailed);
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
