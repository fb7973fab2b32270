#include "platform/RegistryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// What a write does once its data is written, before the rename: go on,
// end the process there (a killed write), or tell the pipe and wait to be
// killed (a write of a second copy still under way).
enum class AtSync { kGoOn, kDie, kWait };
std::atomic<AtSync> gAtSync{AtSync::kGoOn};
int gWaitingPipe = -1;

}  // namespace

// Takes the place of the C library's for the whole test program.
extern "C" int fsync(int fd) {
  switch (gAtSync.load()) {
    case AtSync::kDie:
      _exit(0);
    case AtSync::kWait: {
      const char ready = 1;
      if (write(gWaitingPipe, &ready, 1) == 1) pause();
      _exit(0);
    }
    case AtSync::kGoOn:
      break;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

using RegistryStoreTest = ScratchFolderTest;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A child process that writes a value and stops at the sync as told; it
// has reached it when this returns.
pid_t WriteInChild(AtSync atSync) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    gWaitingPipe = ready[1];
    gAtSync = atSync;
    platform::RegistryValue value;
    value.text = u"half written";
    platform::WriteRegistryValue(platform::RegistryRoot::kUser, u"Software\\Tintora", u"Name",
                                 value);
    _exit(1);
  }
  close(ready[1]);
  char got = 0;
  if (atSync == AtSync::kWait && read(ready[0], &got, 1) != 1) got = 0;
  close(ready[0]);
  if (atSync == AtSync::kDie) waitpid(child, nullptr, 0);
  return child;
}

// A write killed before its rename leaves its temporary file: the sweep at
// start removes it, but never the temporary file of a second copy of the
// program whose write is still under way, which goes only once that copy
// has ended.
TEST_F(RegistryStoreTest, TheStartSweepsKilledWritesAndLeavesAWriteUnderWay) {
  platform::RegistryValue kept;
  kept.text = u"kept";
  ASSERT_TRUE(platform::WriteRegistryValue(platform::RegistryRoot::kUser, u"Software\\Tintora",
                                           u"Name", kept));
  const std::string folder = fs::path(platform::RegistryFilePath(platform::RegistryRoot::kUser))
                                 .parent_path()
                                 .string();
  const std::set<std::string> before = NamesIn(folder);

  ASSERT_GT(WriteInChild(AtSync::kDie), 0);
  ASSERT_EQ(NamesIn(folder).size(), before.size() + 1) << "the killed write left nothing";
  platform::RemoveRegistryLeftovers();
  EXPECT_EQ(NamesIn(folder), before);

  const pid_t writing = WriteInChild(AtSync::kWait);
  ASSERT_GT(writing, 0);
  platform::RemoveRegistryLeftovers();
  EXPECT_EQ(NamesIn(folder).size(), before.size() + 1) << "a write under way was removed";
  kill(writing, SIGKILL);
  waitpid(writing, nullptr, 0);
  platform::RemoveRegistryLeftovers();
  EXPECT_EQ(NamesIn(folder), before);

  platform::RegistryValue read;
  ASSERT_TRUE(platform::ReadRegistryValue(platform::RegistryRoot::kUser, u"Software\\Tintora",
                                          u"Name", read));
  EXPECT_EQ(read.text, u"kept");
}

// Earlier writes named their temporary files ".registry-" and six random
// letters or digits, which name no writer: only those long unchanged go.
// Other names stay.
TEST_F(RegistryStoreTest, TheStartSweepsEarlierTemporaryFilesOnlyOnceLongUnchanged) {
  const std::string folder = scratch.Path("home/.config/tintora/");
  const auto place = [&](const std::string& name, std::chrono::minutes age) {
    const std::string path = scratch.WriteFile("home/.config/tintora/" + name, "Software\t");
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
  };
  place(".registry-Ab12Cd", std::chrono::minutes(60));
  place(".registry-Xy34Zw", std::chrono::minutes(0));
  place(".registry-toolong", std::chrono::minutes(60));
  place(".registry-ab_cde", std::chrono::minutes(60));
  place("user.registry", std::chrono::minutes(60));
  platform::RemoveRegistryLeftovers();
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{".registry-Xy34Zw", ".registry-toolong",
                                                    ".registry-ab_cde", "user.registry"}));
}

}  // namespace
