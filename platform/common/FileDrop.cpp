/*
 * Holds dropped file lists in a mutex-guarded table and hands out numbers for them, so that a
 * window message can carry a drop as a plain integer. An entry stays until FinishFileDrop removes
 * it.
 */
#include "platform/FileDrop.h"

#include <map>
#include <mutex>

#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace platform {

namespace {

struct Drop {
  std::vector<std::u16string> paths;
  int x = 0;
  int y = 0;
};

std::mutex gDropsMutex;
std::map<uintptr_t, Drop> gDrops;
// Starts at 1, so early handles are distinct from zero.
uintptr_t gNextDrop = 1;

}  // namespace

uintptr_t CreateFileDrop(std::vector<std::u16string> paths, int x, int y) {
  std::lock_guard<std::mutex> lock(gDropsMutex);
  const uintptr_t handle = gNextDrop++;
  gDrops[handle] = {std::move(paths), x, y};
  return handle;
}

bool PostFileDrop(WindowHandle window, std::vector<std::u16string> paths, int x, int y) {
  if (!AcceptsDroppedFiles(window)) return false;
  const uintptr_t drop = CreateFileDrop(std::move(paths), x, y);
  // Once posted, the entry is left for the receiver to finish; if posting fails nobody else knows
  // the handle, so it is removed here.
  if (PostMessage(window, kMessageDropFiles, drop, 0)) return true;
  FinishFileDrop(drop);
  return false;
}

int GetDroppedFileCount(uintptr_t drop) {
  std::lock_guard<std::mutex> lock(gDropsMutex);
  const auto it = gDrops.find(drop);
  return it == gDrops.end() ? 0 : static_cast<int>(it->second.paths.size());
}

bool GetDroppedFile(uintptr_t drop, int index, std::u16string& path) {
  std::lock_guard<std::mutex> lock(gDropsMutex);
  const auto it = gDrops.find(drop);
  if (it == gDrops.end() || index < 0 || index >= static_cast<int>(it->second.paths.size()))
    return false;
  // Copied under the lock, so the path outlasts the entry.
  path = it->second.paths[static_cast<size_t>(index)];
  return true;
}

void FinishFileDrop(uintptr_t drop) {
  std::lock_guard<std::mutex> lock(gDropsMutex);
  gDrops.erase(drop);
}

}  // namespace platform
