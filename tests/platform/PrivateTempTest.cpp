/*
 * Checks the process's private temporary folder: its permissions, its removal on request and at
 * exit, and the sweeping of folders left by other instances. PrivateTempFolder makes the folder on
 * first use and then returns the same path until it is removed or released. That state belongs to
 * the process, so the tests remove the folder at their end to give the next one a fresh start.
 */
#include "platform/PrivateTemp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

int ModeOf(const std::string& path) {
  struct stat info {};
  // lstat describes a link itself and not its target; -1 matches no mode, so a missing file fails
  // the comparison.
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The id of a process that has ended.
pid_t EndedProcess() {
  // _exit skips the exit handlers the child inherited, and waitpid reaps it, so the id no longer
  // belongs to a process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST(PrivateTempTest, TheFolderIsTheProcesssOwnAndGoesWhenRemoved) {
  const std::string folder = platform::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(platform::PrivateTempFolder(), folder);
  EXPECT_EQ(ModeOf(folder), 0700);
  EXPECT_NE(fs::path(folder).filename().string().find(std::to_string(getpid())),
            std::string::npos);

  const std::string file = folder + "/level.tmp";
  EXPECT_EQ(platform::CreateFileExclusive(file), platform::ExclusiveCreate::kCreated);
  EXPECT_EQ(ModeOf(file), 0600);
  // The second attempt finds the first one's file and must say so instead of opening it.
  EXPECT_EQ(platform::CreateFileExclusive(file), platform::ExclusiveCreate::kExists);

  platform::RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
  const std::string next = platform::PrivateTempFolder();
  // After removal a new folder gets a new name; the old path is not used again.
  EXPECT_NE(next, folder);
  EXPECT_TRUE(fs::is_directory(next));
  platform::RemovePrivateTempFolder();
}

TEST(PrivateTempTest, ReleasingKeepsTheFolderWhileAFileIsLeftInIt) {
  const std::string folder = platform::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/recording.tmp";
  ASSERT_EQ(platform::CreateFileExclusive(file), platform::ExclusiveCreate::kCreated);
  // Releasing gives the folder up only when it is empty, unlike RemovePrivateTempFolder, which
  // deletes the content too. While a file remains, the process keeps using the same folder.
  platform::ReleasePrivateTempFolder();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(platform::PrivateTempFolder(), folder);

  fs::remove(file);
  platform::ReleasePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
  const std::string next = platform::PrivateTempFolder();
  EXPECT_NE(next, folder);
  EXPECT_TRUE(fs::is_directory(next));
  platform::RemovePrivateTempFolder();
}

// Where a child process tells its parent the folder it made.
fs::path ReplyFile(pid_t parent) {
  // Both sides reach the same name: the child passes getppid() and the parent getpid().
  return fs::temp_directory_path() / ("tintora-private-reply-" + std::to_string(parent));
}

// The child leaves through std::exit, which runs exit handlers, with a file still in the folder,
// so the clean-up has to remove content as well.
TEST(PrivateTempTest, TheFolderGoesWhenTheProcessExits) {
  EXPECT_EXIT(
      {
        const std::string folder = platform::PrivateTempFolder();
        platform::CreateFileExclusive(folder + "/TNU_AAAAAA0.tmp");
        std::ofstream(ReplyFile(getppid())) << folder;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string folder = ReadAll(ReplyFile(getpid()));
  fs::remove(ReplyFile(getpid()));
  // An empty reply would make the check below pass without proving anything, since an empty path
  // does not exist.
  ASSERT_FALSE(folder.empty());
  EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempTest, AForkedChildLeavesItsParentsFolderAlone) {
  const std::string parent = platform::PrivateTempFolder();
  const pid_t child = fork();
  if (child == 0) {
    const std::string own = platform::PrivateTempFolder();
    platform::RemovePrivateTempFolder();
    // Test assertions made in the child would not reach the parent, so the result travels as the
    // exit code: 1 for no folder or the parent's, 2 for its own folder surviving removal, 0 for
    // success.
    _exit(own.empty() || own == parent ? 1 : fs::exists(own) ? 2 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::is_directory(parent));
  platform::RemovePrivateTempFolder();
}

TEST(PrivateTempTest, ALinkPlantedAtTheNameIsNeverFollowed) {
  const std::string folder = platform::PrivateTempFolder();
  const std::string target = folder + "/target";
  const std::string link = folder + "/link.tmp";
  std::ofstream(target) << "kept";
  fs::create_symlink(target, link);
  // The link counts as an existing file, while a name in a missing folder gives kFailed, so
  // callers can tell a taken name from a hopeless one.
  EXPECT_EQ(platform::CreateFileExclusive(link), platform::ExclusiveCreate::kExists);
  EXPECT_EQ(platform::CreateFileExclusive(folder + "/missing/x.tmp"),
            platform::ExclusiveCreate::kFailed);
  platform::RemovePrivateTempFolder();
}

// A folder with its lock file, as another instance made it.
fs::path PlantFolder(const std::string& name) {
  // Opening a stream is enough to create the empty lock file; nobody holds a lock on it yet.
  const fs::path folder = fs::temp_directory_path() / name;
  fs::create_directory(folder);
  std::ofstream(folder / ".lock");
  std::ofstream(folder / "TNU_AAAAAA0.tmp") << "x";
  return folder;
}

TEST(PrivateTempTest, OnlyFoldersWhoseLockNobodyHoldsAreSwept) {
  // Sweeping happens when a folder is made, so any folder this process still has must go first.
  platform::RemovePrivateTempFolder();
  // Process ids say nothing here: a live instance in another process-id
  // namespace may carry the id of a process that ended in ours.
  const std::string ended = std::to_string(EndedProcess());
  const fs::path abandoned = PlantFolder("tintora-private-" + ended + "-gone");
  const fs::path live = PlantFolder("tintora-private-" + ended + "-live");
  // Without a lock file nothing shows whether the owner is alive, so this folder has to stay.
  const fs::path unlocked = fs::temp_directory_path() / ("tintora-private-" + ended + "-old");
  fs::create_directory(unlocked);
  // The name lacks the dash after "private", so it is not one of the swept folders.
  const fs::path foreign = PlantFolder("tintora-privatefolder");
  // flock belongs to the open file, not to the process, so a lock taken here blocks the sweep in
  // the same process just as another instance's would.
  const int held = open((live / ".lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const std::string own = platform::PrivateTempFolder();
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(live / "TNU_AAAAAA0.tmp"));
  EXPECT_TRUE(fs::exists(unlocked));
  EXPECT_TRUE(fs::exists(foreign));
  // Our own folder is locked as well.
  const int ours = open((own + "/.lock").c_str(), O_RDWR);
  ASSERT_GE(ours, 0);
  // LOCK_NB makes the attempt fail at once; without it the test would wait for a lock its own
  // process holds.
  EXPECT_NE(flock(ours, LOCK_EX | LOCK_NB), 0);
  close(ours);

  // Once the instance has ended, its lock is free and the folder goes.
  close(held);
  // Dropping our folder and asking again makes a new one, which triggers a second sweep.
  platform::RemovePrivateTempFolder();
  platform::PrivateTempFolder();
  EXPECT_FALSE(fs::exists(live));

  platform::RemovePrivateTempFolder();
  fs::remove_all(unlocked);
  fs::remove_all(foreign);
}

}  // namespace
