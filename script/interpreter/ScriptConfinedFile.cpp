#include "script/interpreter/ScriptConfinedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/base/File.h"
#include "platform/ConfinedPath.h"
#include "script/interpreter/ScriptFileRoots.h"
#include "script/recorder/ScriptManager.h"

namespace {

void TellRefused(const tCString& path) {
  if (CScriptManager* manager = GetApplicationScriptManager()) manager->ReportRefusedPath(path);
}

// A FIFO or a device would block or never end: only a regular file passes,
// and then it is read and written in blocking mode again.
bool IsPlainFile(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

bool OpenConfinedScriptFile(tCFile& file, const tCString& path, bool readOnly) {
  const platform::ConfinedPath confined =
      platform::ConfinedPath::Resolve(path.View(), GetScriptFileRoots());
  if (confined.IsOutside()) {
    TellRefused(path);
    return false;
  }
  const int access = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  int fd = confined.Open(access);
  if (fd < 0 && errno == ENOENT && !readOnly) fd = confined.Open(access | O_CREAT | O_EXCL);
  if (fd < 0) {
    if (errno == EXDEV) TellRefused(path);
    return false;
  }
  if (!IsPlainFile(fd)) {
    close(fd);
    return false;
  }
  std::FILE* stream = fdopen(fd, readOnly ? "rb" : "r+b");
  if (!stream) {
    close(fd);
    return false;
  }
  return file.AdoptStream(stream, path) == 0;
}
