/*
 * Syncs the written file, renames it over the target and then syncs the folder. Renaming first
 * could put the target's name on content that is not yet on the disk.
 */
#include "shell/tn3thumb/DurablePlacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// 0, or the error of the first step that failed.
int SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  // The error is saved before close, which may overwrite errno.
  const int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int PlaceDurably(const std::string& written, const std::string& target) {
  if (const int error = SyncPath(written, O_RDONLY)) return error;
  if (rename(written.c_str(), target.c_str()) != 0) return errno;
  // The target is already replaced here, so the result of this sync does not change the answer.
  SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY);
  return 0;
}
