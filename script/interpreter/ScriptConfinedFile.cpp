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

// kOutside when the walk would leave the root, kMissing when nothing is
// there, kFailed for anything that is not a regular file that opens.
platform::ConfinedOutcome OpenBeneath(tCFile& file, const platform::ConfinedPath& confined,
                                      const tCString& path, bool readOnly) {
  const int access = (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  int fd = confined.Open(access);
  if (fd < 0 && errno == ENOENT && !readOnly) fd = confined.Open(access | O_CREAT | O_EXCL);
  if (fd < 0) {
    if (errno == EXDEV) return platform::ConfinedOutcome::kOutside;
    return errno == ENOENT ? platform::ConfinedOutcome::kMissing
                           : platform::ConfinedOutcome::kFailed;
  }
  if (!IsPlainFile(fd)) {
    close(fd);
    return platform::ConfinedOutcome::kFailed;
  }
  std::FILE* stream = fdopen(fd, readOnly ? "rb" : "r+b");
  if (!stream) {
    close(fd);
    return platform::ConfinedOutcome::kFailed;
  }
  return file.AdoptStream(stream, path) == 0 ? platform::ConfinedOutcome::kDone
                                             : platform::ConfinedOutcome::kFailed;
}

}  // namespace

bool OpenConfinedScriptFile(tCFile& file, const tCString& path, bool readOnly) {
  const platform::ConfinedPath confined =
      platform::ConfinedPath::Resolve(path.View(), GetScriptFileRoots());
  const platform::ConfinedOutcome outcome =
      confined.IsOutside() ? platform::ConfinedOutcome::kOutside
                           : OpenBeneath(file, confined, path, readOnly);
  if (outcome == platform::ConfinedOutcome::kOutside) TellRefused(path);
  return outcome == platform::ConfinedOutcome::kDone;
}

platform::ConfinedOutcome OpenConfinedFileForReading(tCFile& file, const tCString& path,
                                                     const std::vector<std::u16string>& roots) {
  const platform::ConfinedPath confined = platform::ConfinedPath::Resolve(path.View(), roots);
  if (confined.IsOutside()) return platform::ConfinedOutcome::kOutside;
  return OpenBeneath(file, confined, path, true);
}
