/*
 * Installs files into a folder through its open descriptor, and keeps a line journal in a file of
 * its own. Open comes first, since the other folder operations fail or do nothing while m_folder
 * is -1. Data goes to a hidden name with WriteHidden, moves to its real name with Place, and
 * SyncNames then flushes the folder's entries. DurableJournal is separate: it shares no state with
 * the folder, and Sync is what brings its appended lines to the disk.
 */
#include "platform/ConfinedFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/DescriptorWrite.h"
#include "platform/DiskPath.h"

namespace platform {

namespace {

// O_NOFOLLOW covers the last component only, so links earlier in the root's path are still
// followed.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One name inside a folder: no separator, not "." or "..".
bool ToDiskName(std::u16string_view name, std::string& out) {
  if (!ToDiskPath(name, out)) return false;
  return out != "." && out != ".." && out.find('/') == std::string::npos;
}

// The process id separates running processes and the atomic counter separates calls and threads:
// process 4711 gets names ending in -4711-1, then -4711-2.
std::string HiddenName() {
  static std::atomic<unsigned> counter{0};
  return ".tintora-package-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

ConfinedFolder::~ConfinedFolder() {
  if (m_folder >= 0) close(m_folder);
}

FileOutcome ConfinedFolder::Open(std::u16string_view root, std::u16string_view name, bool create) {
  std::string diskRoot;
  std::string diskName;
  // The earlier folder is given up before anything is checked, so a failed Open leaves the object
  // closed rather than on the old folder.
  if (m_folder >= 0) close(m_folder);
  m_folder = -1;
  if (!ToDiskPath(root, diskRoot) || !ToDiskName(name, diskName)) return FileOutcome::kFailed;
  while (diskRoot.size() > 1 && diskRoot.back() == '/') diskRoot.pop_back();
  // Trailing slashes are off by now because "/x/" would make the system follow a link at x in
  // spite of O_NOFOLLOW; a lone "/" is kept.
  const int rootFolder = open(diskRoot.c_str(), kFolderFlags);
  if (rootFolder < 0) return errno == ENOENT ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  int folder = openat(rootFolder, diskName.c_str(), kFolderFlags);
  if (folder < 0 && errno == ENOENT && create) {
    // Made by someone else meanwhile is as good as made here.
    if (mkdirat(rootFolder, diskName.c_str(), 0777) == 0 || errno == EEXIST)
      folder = openat(rootFolder, diskName.c_str(), kFolderFlags);
  }
  // Saved because close may overwrite errno, and the result below depends on it.
  const int error = errno;
  close(rootFolder);
  if (folder < 0) return error == ENOENT ? FileOutcome::kSourceMissing : FileOutcome::kFailed;
  m_folder = folder;
  return FileOutcome::kDone;
}

// Only ENOENT counts as a free name. A closed folder, an unusable name or any other error answers
// kOther, which Place refuses to replace.
ConfinedFolder::Entry ConfinedFolder::Inspect(std::u16string_view name) const {
  std::string diskName;
  struct stat status {};
  if (m_folder < 0 || !ToDiskName(name, diskName)) return Entry::kOther;
  if (fstatat(m_folder, diskName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Entry::kNone : Entry::kOther;
  if (S_ISLNK(status.st_mode)) return Entry::kLink;
  return S_ISREG(status.st_mode) ? Entry::kFile : Entry::kOther;
}

std::u16string ConfinedFolder::NewHiddenName() { return FromDiskPath(HiddenName()); }

bool ConfinedFolder::WriteHidden(std::u16string_view hidden, const void* data, size_t size) {
  std::string name;
  if (m_folder < 0 || !ToDiskName(hidden, name)) return false;
  // O_EXCL fails on any existing entry, a link included, so a file left by an earlier process with
  // the same id is not overwritten.
  const int file = openat(m_folder, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) return false;
  // On the disk before it takes a name: a crash after the rename must not
  // leave an empty file in place of the previous installation's.
  const bool written = WriteAll(file, data, size) && fsync(file) == 0;
  // A failing close counts as a failed write too, and the partial file is removed so that no
  // hidden remains pile up.
  if (close(file) != 0 || !written) {
    unlinkat(m_folder, name.c_str(), 0);
    return false;
  }
  return true;
}

// Both names are resolved in the same open folder. When placing fails the hidden file stays, and
// the caller has to remove it.
FileOutcome ConfinedFolder::Place(std::u16string_view hidden, std::u16string_view name,
                                  bool replace) {
  std::string diskHidden;
  std::string diskName;
  if (m_folder < 0 || !ToDiskName(hidden, diskHidden) || !ToDiskName(name, diskName))
    return FileOutcome::kFailed;
  if (replace) {
    const Entry present = Inspect(name);
    if (present != Entry::kFile && present != Entry::kNone) return FileOutcome::kFailed;
    // The rename swaps the entry in one step, so a reader finds either the previous file or the
    // new one under the name.
    if (renameat(m_folder, diskHidden.c_str(), m_folder, diskName.c_str()) != 0)
      return FileOutcome::kFailed;
  } else if (renameat2(m_folder, diskHidden.c_str(), m_folder, diskName.c_str(),
                       RENAME_NOREPLACE) != 0) {
    return errno == EEXIST ? FileOutcome::kTargetExists : FileOutcome::kFailed;
  }
  return FileOutcome::kDone;
}

void ConfinedFolder::SyncNames() {
  if (m_folder >= 0) fsync(m_folder);
}

FileOutcome ConfinedFolder::RemoveRegular(std::u16string_view name, unsigned long long identity) {
  std::string diskName;
  const unsigned long long present = Identity(name);
  // Identity answers 0 for a closed folder, a link, a folder or a missing name, so all of these
  // stop here. An identity argument of 0 accepts any regular file.
  if (!present || (identity && present != identity) || !ToDiskName(name, diskName))
    return FileOutcome::kFailed;
  return unlinkat(m_folder, diskName.c_str(), 0) == 0 ? FileOutcome::kDone : FileOutcome::kFailed;
}

// Inode numbers are unique only within one file system and may be reused after a deletion, so
// compare them only for files of this folder.
unsigned long long ConfinedFolder::Identity(std::u16string_view name) const {
  std::string diskName;
  struct stat status {};
  if (m_folder < 0 || !ToDiskName(name, diskName) ||
      fstatat(m_folder, diskName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode))
    return 0;
  return static_cast<unsigned long long>(status.st_ino);
}

DurableJournal::~DurableJournal() { Close(); }

bool DurableJournal::Create(std::u16string_view path) {
  std::string diskPath;
  Close();
  if (!ToDiskPath(path, diskPath)) return false;
  // An existing file is emptied, so a journal left behind must be read with ReadLines before
  // Create is called on the same path.
  m_file = open(diskPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  return m_file >= 0;
}

// The line is not escaped: one that contains a line break is read back as two.
bool DurableJournal::Append(std::u16string_view line) {
  std::string diskLine;
  if (m_file < 0 || !ToDiskPath(line, diskLine)) return false;
  diskLine += '\n';
  return WriteAll(m_file, diskLine.data(), diskLine.size());
}

bool DurableJournal::Sync() { return m_file >= 0 && fdatasync(m_file) == 0; }

void DurableJournal::Close() {
  if (m_file >= 0) close(m_file);
  m_file = -1;
}

bool DurableJournal::ReadLines(std::u16string_view path, std::vector<std::u16string>& lines) {
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) return false;
  const int file = open(diskPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return false;
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(file);
  if (got < 0) return false;
  // Lines are appended to what the caller's vector already holds. Empty ones are skipped, and text
  // after the last line break is dropped as an append cut short: "a\n\nb\npar" yields a and b.
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    if (end > start) lines.push_back(FromDiskPath(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return true;
}

}  // namespace platform
