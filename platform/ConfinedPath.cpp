/*
 * Turns outside text into a root descriptor plus a relative path, then runs each file operation
 * from that descriptor. Resolve does the textual part and opens the root, without checking that
 * the file exists. Open and OpenParent both walk through OpenBeneath, which confines the path at
 * the time of use. Delete and MoveTo act on a name inside an opened parent folder, while CopyTo
 * hands opened descriptors to the platform's copy as paths. Errors travel in errno from the walk
 * to OutcomeOfError, so nothing that changes errno may come between.
 */
#include "platform/ConfinedPath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/DiskPath.h"
#include "platform/OwnedDescriptor.h"
#include "platform/FileOperations.h"

namespace platform {

// Held by shared_ptr, so copies of a ConfinedPath use the same root descriptor.
struct ConfinedPath::Root {
  explicit Root(int fd) : fd(fd) {}
  OwnedDescriptor fd;
};

namespace {

using Descriptor = OwnedDescriptor;

// The components of a path with "." and empty ones dropped and ".." taking
// the one before it; false when a ".." climbs above the start.
bool Normalise(std::string_view path, std::vector<std::string>* parts) {
  // The ".." is resolved on the text alone, before any link is looked at: "a/./b/../c" gives a, c,
  // while "a/../../b" is refused. The pass at path.size() handles an empty last part, which is
  // dropped.
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (parts->empty()) return false;
      parts->pop_back();
    } else if (!part.empty() && part != ".") {
      parts->emplace_back(part);
    }
    at = end + 1;
  }
  return true;
}

std::string Join(const std::vector<std::string>& parts, size_t from) {
  std::string joined;
  for (size_t i = from; i < parts.size(); ++i) {
    if (!joined.empty()) joined += '/';
    joined += parts[i];
  }
  return joined;
}

// Whether the path's components begin with the root's; the rest then.
bool Beneath(const std::vector<std::string>& path, const std::vector<std::string>& root,
             std::string* rest) {
  // Whole components are compared, not characters, so "/database/x" is not beneath "/data".
  if (path.size() < root.size()) return false;
  for (size_t i = 0; i < root.size(); ++i)
    if (path[i] != root[i]) return false;
  *rest = Join(path, root.size());
  return true;
}

// A path recorded on another system: a drive letter or backslashes.
bool IsForeignPath(std::u16string_view text) {
  // A drive prefix is enough without a backslash: "D:x.png" is foreign.
  const bool drive = text.size() >= 2 && text[1] == u':' &&
                     ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
  return drive || text.find(u'\\') != std::u16string_view::npos;
}

// "C:\art\a.png" gives "a.png" and "D:x.png" gives "x.png"; "C:\" gives an empty text, which
// Resolve refuses.
std::u16string_view LastForeignComponent(std::u16string_view text) {
  const size_t cut = text.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? text : text.substr(cut + 1);
}

// The walk beneath the folder: the kernel's confined open, else one
// component at a time, no link followed.
int OpenBeneath(int folder, const std::string& relative, int flags) {
  // An empty path would fail with ENOENT, so the folder itself is opened as ".".
  if (relative.empty()) return openat(folder, ".", flags | O_CLOEXEC);
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  // openat2 rejects a mode other than 0 when nothing is to be created.
  how.mode = (flags & O_CREAT) ? 0666 : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
  // Only a kernel without the call leads to the walk below. Any other error is final, so a path
  // refused as leaving the root is not tried again another way.
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  std::vector<std::string> parts;
  Normalise(relative, &parts);
  // A duplicate, because the loop closes each folder as it steps on and must not close the
  // caller's descriptor.
  int at = dup(folder);
  for (size_t i = 0; at >= 0 && i + 1 < parts.size(); ++i) {
    const int next = openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(at);
    at = next;
  }
  if (at < 0) return -1;
  const int fd2 = openat(at, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  // The caller reads errno from the last open, and close could change it.
  const int error = errno;
  close(at);
  errno = error;
  return fd2;
}

// EXDEV here means that the confined walk would have left the root, and ELOOP that a link was
// refused or links ran too deep. A rename also reports EXDEV, for two file systems, and MoveTo
// sorts that out before calling.
ConfinedOutcome OutcomeOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ConfinedOutcome::kMissing;
    case EXDEV:
    case ELOOP:
      return ConfinedOutcome::kOutside;
    case EEXIST:
    case ENOTEMPTY:
      return ConfinedOutcome::kTargetExists;
    default:
      return ConfinedOutcome::kFailed;
  }
}

ConfinedOutcome FromFileOutcome(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kDone: return ConfinedOutcome::kDone;
    case FileOutcome::kSourceMissing: return ConfinedOutcome::kMissing;
    case FileOutcome::kTargetExists: return ConfinedOutcome::kTargetExists;
    default: return ConfinedOutcome::kFailed;
  }
}

// The descriptor's own file as a path, which the kernel takes to exactly
// that file whatever has been renamed meanwhile.
std::u16string DescriptorPath(int fd, const std::string& name = {}) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!name.empty()) path += "/" + name;
  return FromDiskPath(path);
}

}  // namespace

ConfinedPath ConfinedPath::Resolve(std::u16string_view text,
                                   const std::vector<std::u16string>& roots) {
  ConfinedPath resolved;
  if (text.empty() || roots.empty()) return resolved;
  std::u16string_view written = text;
  if (IsForeignPath(written)) {
    // The recorded folders mean nothing on this system, so only the file name is kept and looked
    // for under the first root.
    written = LastForeignComponent(written);
    if (written.empty() || written == u"." || written == u"..") return resolved;
  }
  std::string disk;
  if (!ToDiskPath(written, disk)) return resolved;
  std::vector<std::string> parts;
  if (!Normalise(disk, &parts)) return resolved;

  for (size_t i = 0; i < roots.size(); ++i) {
    std::string rootDisk;
    if (!ToDiskPath(roots[i], rootDisk)) continue;
    std::string rest;
    // An absolute path is tried against each root in order, first as the root is written and then
    // in its real form. With root "/data", "/data/x/../y.png" leaves "y.png".
    if (disk[0] == '/') {
      std::vector<std::string> given;
      Normalise(rootDisk, &given);
      bool beneath = Beneath(parts, given, &rest);
      if (!beneath) {
        // Lets a path match when the root is given through a link but the text names the real
        // location. Only the root is canonicalised, not the text.
        char* real = realpath(rootDisk.c_str(), nullptr);
        std::vector<std::string> canonical;
        if (real) Normalise(real, &canonical);
        free(real);
        beneath = real && Beneath(parts, canonical, &rest);
      }
      if (!beneath) continue;
    } else if (i == 0) {
      rest = Join(parts, 0);
    } else {
      break;
    }
    const int fd = open(rootDisk.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      // An absolute path may still match a later root; a relative one belongs to the first root
      // alone, so it ends here.
      if (disk[0] == '/') continue;
      break;
    }
    resolved.m_root = std::make_shared<Root>(fd);
    resolved.m_relative = std::move(rest);
    return resolved;
  }
  return resolved;
}

int ConfinedPath::Open(int flags) const {
  if (!m_root) {
    // A refused path reports the same errno as a walk that leaves the root.
    errno = EXDEV;
    return -1;
  }
  return OpenBeneath(m_root->fd.Get(), m_relative, flags);
}

// Needs a non-null m_root, which the callers check first. "a/b/c.png" opens "a/b" and gives
// "c.png"; "c.png" opens the root itself. The root has no parent to act in, which EISDIR signals
// to the callers.
int ConfinedPath::OpenParent(std::string* name) const {
  const size_t cut = m_relative.rfind('/');
  if (m_relative.empty()) {
    errno = EISDIR;
    return -1;
  }
  *name = cut == std::string::npos ? m_relative : m_relative.substr(cut + 1);
  const std::string folder = cut == std::string::npos ? std::string() : m_relative.substr(0, cut);
  return OpenBeneath(m_root->fd.Get(), folder, O_PATH | O_DIRECTORY);
}

ConfinedOutcome ConfinedPath::Exists() const {
  if (!m_root) return ConfinedOutcome::kOutside;
  // O_PATH needs no read permission on the file, so an unreadable file still counts as present.
  const Descriptor file(Open(O_PATH));
  return file.Get() >= 0 ? ConfinedOutcome::kDone : OutcomeOfError(errno);
}

ConfinedOutcome ConfinedPath::Delete() const {
  if (!m_root) return ConfinedOutcome::kOutside;
  std::string name;
  const Descriptor folder(OpenParent(&name));
  // EISDIR means the path is the root itself, which is not to be deleted.
  if (folder.Get() < 0) return errno == EISDIR ? ConfinedOutcome::kFailed : OutcomeOfError(errno);
  struct stat status;
  if (fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return OutcomeOfError(errno);
  if (S_ISDIR(status.st_mode)) return ConfinedOutcome::kFailed;
  return unlinkat(folder.Get(), name.c_str(), 0) == 0 ? ConfinedOutcome::kDone
                                                      : OutcomeOfError(errno);
}

ConfinedOutcome ConfinedPath::MoveTo(const ConfinedPath& target) const {
  if (!m_root || !target.m_root) return ConfinedOutcome::kOutside;
  std::string name;
  std::string targetName;
  const Descriptor from(OpenParent(&name));
  if (from.Get() < 0) return errno == EISDIR ? ConfinedOutcome::kFailed : OutcomeOfError(errno);
  const Descriptor to(target.OpenParent(&targetName));
  if (to.Get() < 0) return errno == EISDIR ? ConfinedOutcome::kFailed : OutcomeOfError(errno);
  struct stat status;
  // Taken before the rename, because the fallback below may copy regular files only; a missing
  // source also ends here.
  if (fstatat(from.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return OutcomeOfError(errno);
  // The no-replace flag makes the check and the rename one step, so a target that appears in
  // between is kept.
  if (renameat2(from.Get(), name.c_str(), to.Get(), targetName.c_str(), RENAME_NOREPLACE) == 0)
    return ConfinedOutcome::kDone;
  // Here EXDEV means two file systems, not a way out of the root, so for a folder or link it ends
  // as kFailed instead of kOutside.
  const int error = errno;
  // Roots on two file systems, or one without the no-replace rename: a file
  // is copied (never over a target) and the source deleted after.
  if ((error != EXDEV && error != EINVAL && error != ENOSYS) || !S_ISREG(status.st_mode))
    return error == EXDEV ? ConfinedOutcome::kFailed : OutcomeOfError(error);
  // The source is deleted only after a complete copy; if copying fails, it stays where it was.
  const ConfinedOutcome copied = CopyTo(target);
  if (copied != ConfinedOutcome::kDone) return copied;
  if (unlinkat(from.Get(), name.c_str(), 0) == 0) return ConfinedOutcome::kDone;
  // The file must not end up in both places.
  unlinkat(to.Get(), targetName.c_str(), 0);
  return ConfinedOutcome::kFailed;
}

// The copy is the platform's, without replacing, on paths that name the
// opened source and the opened target folder themselves, so that nothing is
// looked up by name again but the target's last component, which the
// no-replace placing never follows.
ConfinedOutcome ConfinedPath::CopyTo(const ConfinedPath& target) const {
  if (!m_root || !target.m_root) return ConfinedOutcome::kOutside;
  const Descriptor source(Open(O_RDONLY));
  if (source.Get() < 0) return OutcomeOfError(errno);
  struct stat status;
  // Checked on the open descriptor, so the file tested is the very one that is copied.
  if (fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    return ConfinedOutcome::kFailed;
  std::string targetName;
  const Descriptor folder(target.OpenParent(&targetName));
  if (folder.Get() < 0) return errno == EISDIR ? ConfinedOutcome::kFailed : OutcomeOfError(errno);
  return FromFileOutcome(CopyFile(DescriptorPath(source.Get()),
                                  DescriptorPath(folder.Get(), targetName), false));
}

}  // namespace platform
