#include "platform/PrivateTemp.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/ProcessInfo.h"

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

// The process id in a folder name of ours, 0 for any other name.
pid_t OwnerOf(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return pid;
}

// Only real folders of this user are touched; a link or someone else's
// folder under a name of ours stays.
void SweepStaleFolders(const std::filesystem::path& root) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = OwnerOf(name);
    if (owner == 0 || owner == getpid() || IsProcessRunning(owner)) continue;
    struct stat info {};
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid())
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

void RemoveLocked() {
  if (gFolder.empty()) return;
  if (gFolderOwner == getpid()) {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  }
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
  gFolder.clear();
  const std::filesystem::path root = TempRoot();
  SweepStaleFolders(root);
  std::string pattern =
      (root / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  gFolder = pattern;
  gFolderOwner = getpid();
  if (!gExitHookSet) gExitHookSet = std::atexit(RemoveAtExit) == 0;
  return gFolder;
}

void RemovePrivateTempFolder() {
  std::lock_guard lock(gFolderMutex);
  RemoveLocked();
}

ExclusiveCreate CreateFileExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? ExclusiveCreate::kExists : ExclusiveCreate::kFailed;
  close(fd);
  return ExclusiveCreate::kCreated;
}

}  // namespace platform
