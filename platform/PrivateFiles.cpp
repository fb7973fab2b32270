/*
 * Creates folders for the current user and puts new files into them without replacing existing
 * ones. A file is written in full under a random temporary name, then hard-linked to its final
 * name, and the temporary name is removed. These steps work relative to one open folder
 * descriptor, so they stay in the same folder even if its path is renamed meanwhile.
 */
#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/DiskPath.h"

namespace platform {

namespace {

bool IsOwnFolder(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid();
}

std::string TemporaryName() {
  std::random_device random;
  return ".download-" + std::to_string(random()) + std::to_string(random()) + ".part";
}

// A write may take only part of the data, so the loop advances by what was taken and repeats after
// a signal. A result of 0 counts as failure, or the loop might never end.
bool WriteAll(int descriptor, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool MakePrivateFolder(std::u16string_view path) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath) || diskPath.empty()) return false;
  // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". EEXIST passes for
  // whatever holds the name; the final check judges only the last folder.
  for (size_t end = diskPath.find('/', 1);; end = diskPath.find('/', end + 1)) {
    const std::string part = diskPath.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  return IsOwnFolder(diskPath);
}

FileOutcome WritePrivateFileNew(std::u16string_view folder, std::u16string_view name,
                                const void* data, size_t size) {
  std::string diskFolder;
  std::string diskName;
  if (!ToDiskPath(folder, diskFolder) || !ToDiskPath(name, diskName)) return FileOutcome::kFailed;
  // The name must be a single entry, or openat's folder would not confine it.
  if (diskName.empty() || diskName.find('/') != std::string::npos || diskName == "." ||
      diskName == "..")
    return FileOutcome::kFailed;
  const int directory = open(diskFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) return FileOutcome::kFailed;
  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
    temporary = TemporaryName();
    descriptor = openat(directory, temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth another random one; other errors would repeat.
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) {
    close(directory);
    return FileOutcome::kFailed;
  }
  // The umask may only take permissions away; these are the file's own.
  const bool written = fchmod(descriptor, 0600) == 0 && WriteAll(descriptor, data, size);
  // Closing can report a late write error, so it must succeed before the file gets its name.
  const bool closed = close(descriptor) == 0;
  FileOutcome outcome = FileOutcome::kDone;
  // A hard link never replaces: a name that appeared meanwhile stays.
  if (!written || !closed)
    outcome = FileOutcome::kFailed;
  else if (linkat(directory, temporary.c_str(), directory, diskName.c_str(), 0) != 0)
    outcome = errno == EEXIST ? FileOutcome::kTargetExists : FileOutcome::kFailed;
  // Runs on success as well: the data stays reachable through the linked name.
  unlinkat(directory, temporary.c_str(), 0);
  close(directory);
  return outcome;
}

}  // namespace platform
