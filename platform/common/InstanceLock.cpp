#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/TextCodec.h"

namespace platform {

namespace {

const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// A folder nobody else can write into or swap: a real folder (not a link)
// of the user's, open to nobody else.
bool IsPrivateFolder(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == getuid() && (status.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR, the user's own by its convention; without it a folder
// of the user's below the temporary folder, made private, since a lock file
// of a guessable name in a shared folder could be planted by anyone.
std::optional<std::string> LockFolder() {
  if (const char* runtime = NonEmptyVariable("XDG_RUNTIME_DIR")) return std::string(runtime);
  const char* temporary = NonEmptyVariable("TMPDIR");
  const std::string folder =
      std::string(temporary ? temporary : "/tmp") + "/tintora-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!IsPrivateFolder(folder)) return std::nullopt;
  return folder;
}

// Separators and control characters would change the folder or break the
// name; everything else stays as it was given.
std::string LockFileName(std::u16string_view name) {
  std::string file = Utf16ToNarrow(name);
  for (char& c : file)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (file.empty() || file == "." || file == "..") file = "_" + file;
  return file + ".lock";
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Outcome InstanceLock::Acquire(std::u16string_view name) {
  Release();
  const std::optional<std::string> folder = LockFolder();
  if (!folder) return kFailed;
  const std::string path = *folder + "/" + LockFileName(name);
  // A link in place of the file is refused, never followed.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return kFailed;
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid()) {
    close(descriptor);
    return kFailed;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(descriptor);
    return error == EWOULDBLOCK ? kAlreadyHeld : kFailed;
  }
  m_descriptor = descriptor;
  return kAcquired;
}

void InstanceLock::Release() {
  if (m_descriptor < 0) return;
  // Closing lets the lock go; the file stays for the next holder.
  close(m_descriptor);
  m_descriptor = -1;
}

}  // namespace platform
