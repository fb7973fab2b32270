#include "platform/FileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DescriptorWrite.h"
#include "platform/DiskPath.h"
#include "platform/OwnedDescriptor.h"
#include "platform/FileBeside.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// Each level of a deletion holds one open folder; a tree deeper than this
// is refused rather than running out of descriptors.
constexpr int kMaxRemovalDepth = 256;
constexpr size_t kCopyPieceSize = 256 * 1024;
// As many links as the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

using Descriptor = OwnedDescriptor;

// The system's error of this thread's last WriteFileReplacing, 0 after one
// that succeeded.
thread_local int tLastWriteError = 0;

FileOutcome OutcomeOfError(int error) {
  switch (error) {
    case EEXIST:
    case ENOTEMPTY:
      return FileOutcome::kTargetExists;
    case EBUSY:
    case ETXTBSY:
      return FileOutcome::kInUse;
    default:
      return FileOutcome::kFailed;
  }
}

bool CopyContent(int from, int to) {
  std::vector<char> buffer(kCopyPieceSize);
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(got))) return false;
  }
}

// Puts a finished file at the target's name unless something is there.
// File systems without the no-replace rename get the same through a hard
// link, which also never replaces.
int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// The rename itself lasts through a crash only once the folder is synced.
void SyncFolderOf(const std::string& path) {
  Descriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) fsync(folder.Get());
}

// A file nobody may write, or this process may not: writing it in place
// would be refused, and putting a new file at its name must not get round
// that (errno set).
bool IsWriteProtected(const std::string& path, const struct stat& status) {
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    errno = EACCES;
    return true;
  }
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A symbolic link is written through: the file it names, also one not made
// yet, gets the new content and the link stays a link. False, with errno
// set, for a loop of links, for anything but a plain file at the end (a
// fifo, a device, a folder), which a write must never replace, and for a
// read-only file.
bool ResolveWriteTarget(std::string& path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return true;
    if (S_ISREG(status.st_mode)) return !IsWriteProtected(path, status);
    if (!S_ISLNK(status.st_mode)) {
      errno = S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
      return false;
    }
    std::string named(static_cast<size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), named.data(), named.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= named.size()) continue;  // changed meanwhile
    named.resize(static_cast<size_t>(length));
    path = named.front() == '/' ? named : FolderOf(path) + named;
  }
  errno = ELOOP;
  return false;
}

// Writes a new file beside the target with fill, then puts it at the
// target's name in one step, so that nobody ever sees the target half
// written; a failure leaves no temporary file behind. A mode of -1 keeps
// the permissions the new file was created with.
template <class Fill>
FileOutcome PlaceNewFile(const std::string& target, int mode, bool replace, Fill fill) {
  std::string temporary;
  Descriptor to(CreateDiskFileBeside(target, &temporary));
  if (to.Get() < 0) return FileOutcome::kFailed;
  const bool written = fill(to.Get()) &&
                       (mode < 0 || fchmod(to.Get(), static_cast<mode_t>(mode)) == 0) &&
                       fsync(to.Get()) == 0 && to.Close();
  int error = written || errno == 0 ? EIO : errno;
  if (written) {
    error = replace ? (rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno)
                    : PlaceWithoutReplacing(temporary, target);
  }
  if (error == 0) {
    SyncFolderOf(target);
    return FileOutcome::kDone;
  }
  unlink(temporary.c_str());
  errno = error;
  return OutcomeOfError(error);
}

// A file that is replaced keeps its permissions.
int ModeOfExistingFile(const std::string& target) {
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    return static_cast<int>(existing.st_mode & 07777);
  return -1;
}

// A copy is its writer's own file, which its owner may write whatever the
// source's read-only mark; a moved file keeps its permissions exactly.
FileOutcome CopyDiskFile(const std::string& source, std::string target, bool replace,
                         bool ownerWrites) {
  if (replace && !ResolveWriteTarget(target)) return FileOutcome::kFailed;
  Descriptor from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.Get() < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  struct stat status;
  if (fstat(from.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return FileOutcome::kFailed;
  struct stat existing;
  // Saves copying for nothing; the placing below decides for certain.
  if (!replace && lstat(target.c_str(), &existing) == 0) return FileOutcome::kTargetExists;
  const mode_t mode = (status.st_mode & 0777) | (ownerWrites ? S_IWUSR : 0);
  return PlaceNewFile(target, static_cast<int>(mode), replace,
                      [&](int to) { return CopyContent(from.Get(), to); });
}

// The folder's entries, deleted one by one; folders inside are opened
// without following a link, so a link is only ever deleted itself.
bool RemoveEntries(int folder, int depth) {
  if (depth > kMaxRemovalDepth) {
    close(folder);
    return false;
  }
  DIR* listing = fdopendir(folder);
  if (!listing) {
    close(folder);
    return false;
  }
  // Names are collected first: deleting while reading may skip entries.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  bool removed = true;
  for (const std::string& name : names) {
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) removed = false;
      continue;
    }
    if (!S_ISDIR(status.st_mode)) {
      if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) removed = false;
      continue;
    }
    const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0 || !RemoveEntries(inner, depth + 1) ||
        unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
      removed = false;
    }
  }
  closedir(listing);
  return removed;
}

}  // namespace

FileOutcome RemoveFile(std::u16string_view path) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return FileOutcome::kSourceMissing;
  struct stat status;
  if (lstat(diskPath.c_str(), &status) != 0)
    return errno == ENOENT ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  if (S_ISDIR(status.st_mode)) return FileOutcome::kFailed;
  return unlink(diskPath.c_str()) == 0 ? FileOutcome::kDone : OutcomeOfError(errno);
}

FileOutcome CopyFile(std::u16string_view source, std::u16string_view target, bool replace) {
  std::string diskSource;
  std::string diskTarget;
  if (!ToDiskPath(source, diskSource)) return FileOutcome::kSourceMissing;
  if (!ToDiskPath(target, diskTarget)) return FileOutcome::kFailed;
  errno = 0;
  const FileOutcome outcome = CopyDiskFile(diskSource, diskTarget, replace, true);
  tLastWriteError = outcome == FileOutcome::kDone ? 0 : errno;
  return outcome;
}

FileOutcome MoveFile(std::u16string_view source, std::u16string_view target) {
  std::string diskSource;
  std::string diskTarget;
  if (!ToDiskPath(source, diskSource)) return FileOutcome::kSourceMissing;
  if (!ToDiskPath(target, diskTarget)) return FileOutcome::kFailed;
  struct stat status;
  if (lstat(diskSource.c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  if (renameat2(AT_FDCWD, diskSource.c_str(), AT_FDCWD, diskTarget.c_str(), RENAME_NOREPLACE) == 0)
    return FileOutcome::kDone;
  const int error = errno;
  // Another file system, or one without the no-replace rename: a file is
  // copied (never over an existing target) and the source deleted after.
  if ((error != EXDEV && error != EINVAL && error != ENOSYS) || !S_ISREG(status.st_mode))
    return OutcomeOfError(error);
  const FileOutcome copied = CopyDiskFile(diskSource, diskTarget, false, false);
  if (copied != FileOutcome::kDone) return copied;
  if (unlink(diskSource.c_str()) == 0) return FileOutcome::kDone;
  // The file must not end up in both places.
  unlink(diskTarget.c_str());
  return FileOutcome::kFailed;
}

FileOutcome LinkFile(std::u16string_view source, std::u16string_view target) {
  std::string diskSource;
  std::string diskTarget;
  if (!ToDiskPath(source, diskSource)) return FileOutcome::kSourceMissing;
  if (!ToDiskPath(target, diskTarget)) return FileOutcome::kFailed;
  if (link(diskSource.c_str(), diskTarget.c_str()) != 0)
    return errno == ENOENT ? FileOutcome::kSourceMissing : OutcomeOfError(errno);
  SyncFolderOf(diskTarget);
  return FileOutcome::kDone;
}

FileOutcome WriteFileReplacing(std::u16string_view target, const void* data, size_t size) {
  std::string diskTarget;
  FileOutcome outcome = FileOutcome::kFailed;
  if (!ToDiskPath(target, diskTarget)) {
    errno = EINVAL;
  } else if (ResolveWriteTarget(diskTarget)) {
    outcome = PlaceNewFile(diskTarget, ModeOfExistingFile(diskTarget), true, [&](int to) {
      return WriteAll(to, static_cast<const char*>(data), size);
    });
  }
  tLastWriteError = outcome == FileOutcome::kDone ? 0 : errno;
  return outcome;
}

std::u16string LastWriteFailure() {
  if (tLastWriteError == 0) return {};
  char buffer[256];
  return NarrowToUtf16(strerror_r(tLastWriteError, buffer, sizeof buffer));
}

int LastWriteError() { return tLastWriteError; }

void NoteRefusedWrite(int error) { tLastWriteError = error; }

void ClearLastWriteFailure() { tLastWriteError = 0; }

std::u16string CreateEmptyFileBeside(std::u16string_view target) {
  std::string diskTarget;
  std::string temporary;
  if (!ToDiskPath(target, diskTarget) || !ResolveWriteTarget(diskTarget)) return {};
  Descriptor made(CreateDiskFileBeside(diskTarget, &temporary));
  if (made.Get() < 0) {
    NoteRefusedWrite(errno);
    return {};
  }
  return FromDiskPath(temporary);
}

void RemoveLeftoversBeside(std::u16string_view target) {
  std::string diskTarget;
  if (ToDiskPath(target, diskTarget)) RemoveDiskLeftoversBeside(diskTarget);
}

FileOutcome ReplaceFile(std::u16string_view source, std::u16string_view target) {
  std::string diskSource;
  std::string diskTarget;
  if (!ToDiskPath(source, diskSource)) return FileOutcome::kSourceMissing;
  if (!ToDiskPath(target, diskTarget) || !ResolveWriteTarget(diskTarget))
    return FileOutcome::kFailed;
  // The content reaches the disk before the name does, or a crash could
  // leave an empty file where the old one was.
  Descriptor placed(open(diskSource.c_str(), O_RDONLY | O_CLOEXEC));
  if (placed.Get() < 0) return errno == ENOENT ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  if (fsync(placed.Get()) != 0) return FileOutcome::kFailed;
  if (rename(diskSource.c_str(), diskTarget.c_str()) != 0)
    return errno == ENOENT ? FileOutcome::kSourceMissing : OutcomeOfError(errno);
  SyncFolderOf(diskTarget);
  return FileOutcome::kDone;
}

bool RemoveEmptyFolder(std::u16string_view path) {
  std::string diskPath;
  return ToDiskPath(path, diskPath) && rmdir(diskPath.c_str()) == 0;
}

bool RemoveFolderContents(std::u16string_view path) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return false;
  const int folder = open(diskPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder >= 0 && RemoveEntries(folder, 0);
}

}  // namespace platform
