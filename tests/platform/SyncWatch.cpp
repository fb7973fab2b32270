/*
 * Records the process's fsync calls and judges from them whether a file was replaced durably. The
 * fsync defined here notes each call through Note while a CSyncWatch lives; PlacementFault then
 * searches the notes in order. The record is shared by the process and guarded by one lock.
 */
#include "tests/platform/SyncWatch.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

std::mutex gWatchLock;
bool gWatching = false;
std::vector<CSyncWatch::SSynced> gSynced;

void Note(int fd) {
  const std::lock_guard<std::mutex> held(gWatchLock);
  if (!gWatching) return;
  struct stat status;
  if (fstat(fd, &status) != 0) return;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  // Path and size are taken now, because a later rename or write would change them.
  gSynced.push_back(
      {std::string(path, length > 0 ? static_cast<size_t>(length) : 0), status.st_ino,
       status.st_size});
}

}  // namespace

// Takes the place of the C library's for the whole test program.
extern "C" int fsync(int fd) {
  Note(fd);
  // Calls the kernel directly; calling fsync here would recurse without end.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

CSyncWatch::CSyncWatch() {
  const std::lock_guard<std::mutex> held(gWatchLock);
  gSynced.clear();
  gWatching = true;
}

CSyncWatch::~CSyncWatch() {
  const std::lock_guard<std::mutex> held(gWatchLock);
  gWatching = false;
}

std::vector<CSyncWatch::SSynced> CSyncWatch::Synced() const {
  const std::lock_guard<std::mutex> held(gWatchLock);
  return gSynced;
}

std::string CSyncWatch::PlacementFault(const std::string& path) const {
  struct stat placed;
  std::error_code error;
  const std::filesystem::path name = std::filesystem::canonical(path, error);
  if (error || stat(name.c_str(), &placed) != 0) return "nothing is at " + path;
  const std::vector<SSynced> synced = Synced();
  // The inode survives a rename, so it finds the content under its earlier name; the size must
  // match what is there now.
  const auto content = std::find_if(synced.begin(), synced.end(), [&](const SSynced& file) {
    return file.inode == placed.st_ino && file.size == placed.st_size;
  });
  if (content == synced.end()) return "the new content never reached the disk";
  if (content->path == name.string()) return "synced only under its name";
  const std::string folder = name.parent_path().string();
  // The search starts at the content's entry, so a folder synced before it does not count.
  if (std::none_of(content, synced.end(), [&](const SSynced& file) { return file.path == folder; }))
    return "the folder is not synced after the new name";
  return "";
}
