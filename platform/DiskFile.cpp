#include "platform/DiskFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/DiskPath.h"

namespace platform {

std::FILE* OpenDiskFile(std::u16string_view path, const char* mode) {
  // A path without an exact form on disk would open a file of another name.
  std::string diskPath;
  if (!ToDiskPath(path, diskPath)) {
    errno = ENOENT;
    return nullptr;
  }
  std::FILE* file = std::fopen(diskPath.c_str(), mode);
  // A folder opens for reading here, where the program expects it to fail
  // as on other systems: every read from it would fail.
  struct stat status;
  if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

int64_t DiskFilePosition(std::FILE* file) { return ftello(file); }

int SeekDiskFile(std::FILE* file, int64_t position) {
  if (position < 0) return -1;
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : -1;
}

int64_t DiskFileLength(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return -1;
  return status.st_size;
}

int SetDiskFileLength(std::FILE* file, int64_t length) {
  if (length < 0) return -1;
  return ftruncate(fileno(file), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

}  // namespace platform
