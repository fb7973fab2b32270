#include "platform/FileBeside.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ProcessInfo.h"

namespace platform {

namespace {

constexpr std::string_view kMark = ".tintora-new-";
// The longest entry name of the usual file systems.
constexpr size_t kLongestName = NAME_MAX;

// Numbers the files of one process, so that two writes at once, or the
// leftover of an earlier process with the same id, never share a name.
std::atomic<unsigned> gNextNumber{0};

// A folder shared over the network holds the files of processes on other
// machines, whose ids say nothing here: the names carry the machine's.
const std::string& HostName() {
  static const std::string name = [] {
    char buffer[HOST_NAME_MAX + 1] = {};
    std::string host = gethostname(buffer, HOST_NAME_MAX) == 0 ? buffer : "";
    for (char& c : host) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
      if (!plain) c = '_';
    }
    return host.empty() ? std::string("host") : host;
  }();
  return name;
}

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The start of a name that fits in room bytes, not cut inside a character.
std::string_view Fitting(std::string_view name, size_t room) {
  if (name.size() <= room) return name;
  size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::string TemporaryName(std::string_view target, unsigned number) {
  const std::string tail = std::string(kMark) + HostName() + "-" + std::to_string(getpid()) +
                           "-" + std::to_string(number);
  return "." + std::string(Fitting(NameOf(target), kLongestName - 1 - tail.size())) + tail;
}

template <class Number>
bool ParseWhole(std::string_view text, Number* number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The writer of a temporary file of ours made on this machine; 0 for any
// other name.
pid_t WriterOf(std::string_view name) {
  const size_t mark = name.rfind(kMark);
  if (!name.starts_with('.') || mark == std::string_view::npos) return 0;
  std::string_view tail = name.substr(mark + kMark.size());
  const size_t numberDash = tail.rfind('-');
  unsigned number = 0;
  if (numberDash == std::string_view::npos || !ParseWhole(tail.substr(numberDash + 1), &number))
    return 0;
  tail = tail.substr(0, numberDash);
  const size_t idDash = tail.rfind('-');
  pid_t writer = 0;
  if (idDash == std::string_view::npos || tail.substr(0, idDash) != HostName() ||
      !ParseWhole(tail.substr(idDash + 1), &writer) || writer <= 0)
    return 0;
  return writer;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

int CreateDiskFileBeside(const std::string& target, std::string* temporary) {
  RemoveDiskLeftoversBeside(target);
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = FolderOf(target) + TemporaryName(target, gNextNumber++);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *temporary = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void RemoveOwnFilesIn(const std::string& folder,
                      const std::function<bool(std::string_view name)>& named,
                      const std::function<bool(const struct stat& status)>& stale) {
  const int listed = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* listing = fdopendir(listed);
  if (!listing) {
    close(listed);
    return;
  }
  // Names are collected first: deleting while reading may skip entries.
  std::vector<std::string> picked;
  while (const dirent* entry = readdir(listing))
    if (named(entry->d_name)) picked.emplace_back(entry->d_name);
  // A link, a folder or another user's file under such a name stays.
  for (const std::string& name : picked) {
    struct stat status;
    if (fstatat(listed, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == getuid() && (!stale || stale(status)))
      unlinkat(listed, name.c_str(), 0);
  }
  closedir(listing);
}

void RemoveDiskLeftoversBeside(const std::string& target) {
  RemoveOwnFilesIn(FolderOf(target), [](std::string_view name) {
    const pid_t writer = WriterOf(name);
    return writer != 0 && !IsProcessRunning(writer);
  });
}

}  // namespace platform
