#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/TextCodec.h"

namespace platform {

namespace {

std::string LockFolder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "/tmp";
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
  const std::string path = LockFolder() + "/" + LockFileName(name);
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return kFailed;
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
