#include "platform/Backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::atomic<Backend*> gBackend{nullptr};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

void SetBackend(Backend* backend) { gBackend = backend; }
Backend* GetBackend() { return gBackend; }

bool IsHeadlessRequested() {
  const char* chosen = std::getenv("TINTORA_PLATFORM");
  if (chosen && std::strcmp(chosen, "headless") == 0) return true;
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

}  // namespace platform
