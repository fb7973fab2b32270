#include "platform/PrivateTemp.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/FileOperations.h"

namespace platform {
namespace {

constexpr std::string_view kPrefix = "tintora-private-";

std::mutex gFolderMutex;
std::string gFolder;
// The process that made gFolder: a child forked from it inherits the
// name but must neither use nor remove its parent's folder.
pid_t gFolderOwner = 0;
bool gExitHookSet = false;

std::filesystem::path TempRoot() {
  std::error_code error;
  std::filesystem::path root = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : root;
}

// Every folder holds this file, locked by its process for the folder's
// lifetime. The lock goes with the process however it ends, and holds
// across process-id namespaces that share the temporary folder, where a
// process id in a folder's name tells nothing.
constexpr const char* kLockName = "/.lock";
int gLockFd = -1;

int OpenLockFile(const std::string& folder) {
  return open((folder + kLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

void CloseLock() {
  if (gLockFd >= 0) close(gLockFd);
  gLockFd = -1;
}

// Removes only what is provably abandoned: a real folder of this user
// under a name of ours whose lock can be taken at once. A folder without a
// lock file, or one whose lock is held, stays.
void SweepStaleFolders(const std::filesystem::path& root) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->path().filename().string().starts_with(kPrefix)) continue;
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid())
      continue;
    const int fd = OpenLockFile(it->path().string());
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
    }
    close(fd);
  }
}

void RemoveLocked() {
  if (gFolder.empty()) return;
  if (gFolderOwner == getpid()) {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  }
  // A forked child drops its copy too, so that the lock ends with the
  // process that made the folder.
  CloseLock();
  gFolder.clear();
}

void RemoveAtExit() {
  std::lock_guard lock(gFolderMutex);
  RemoveLocked();
}

}  // namespace

std::string PrivateTempFolder() {
  std::lock_guard lock(gFolderMutex);
  if (!gFolder.empty() && gFolderOwner == getpid()) return gFolder;
  // A forked child's copy of its parent's lock is not its own.
  CloseLock();
  gFolder.clear();
  const std::filesystem::path root = TempRoot();
  SweepStaleFolders(root);
  std::string pattern =
      (root / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
  // A folder that cannot be made is a refused write a box can name.
  if (!mkdtemp(pattern.data())) {
    NoteRefusedWrite(errno);
    return {};
  }
  // Without its lock the folder would look abandoned to every other
  // process: it is not used. The lock file is locked under another name
  // and then renamed into place, so that a sweep never finds it unlocked.
  const std::string unlocked = pattern + kLockName + ".new";
  gLockFd = open(unlocked.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
  if (gLockFd < 0 || flock(gLockFd, LOCK_EX | LOCK_NB) != 0 ||
      rename(unlocked.c_str(), (pattern + kLockName).c_str()) != 0) {
    CloseLock();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return {};
  }
  gFolder = pattern;
  gFolderOwner = getpid();
  if (!gExitHookSet) gExitHookSet = std::atexit(RemoveAtExit) == 0;
  return gFolder;
}

void RemovePrivateTempFolder() {
  std::lock_guard lock(gFolderMutex);
  RemoveLocked();
}

void ReleasePrivateTempFolder() {
  std::lock_guard lock(gFolderMutex);
  if (gFolder.empty()) return;
  if (gFolderOwner == getpid()) {
    const std::string_view lockName = std::string_view(kLockName).substr(1);
    // A folder that cannot be read any more (removed by another hand) holds
    // nothing: it is let go too, and the next use makes a new one.
    std::error_code error;
    for (std::filesystem::directory_iterator it(gFolder, error), end; !error && it != end;
         it.increment(error)) {
      if (it->path().filename() != lockName) return;
    }
  }
  RemoveLocked();
}

ExclusiveCreate CreateFileExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) return ExclusiveCreate::kExists;
  if (fd < 0) {
    // The refusal is the reason a box about the file can name.
    NoteRefusedWrite(errno);
    return ExclusiveCreate::kFailed;
  }
  close(fd);
  return ExclusiveCreate::kCreated;
}

}  // namespace platform
