/*
 * Keeps the process-wide backend pointer, supplies a default key-to-character mapping and decides
 * whether to run without a display.
 */
#include "platform/Backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/VirtualKeys.h"

namespace platform {

namespace {

std::atomic<Backend*> gBackend{nullptr};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return value && *value;
}

}  // namespace

int Backend::GetKeyCharacter(int virtualKey) {
  if ((virtualKey >= kKeyLetterA && virtualKey <= kKeyLetterZ) ||
      (virtualKey >= kKeyDigit0 && virtualKey <= kKeyDigit9) || virtualKey == kKeySpace)
    return virtualKey;
  return 0;
}

void SetBackend(Backend* backend) { gBackend = backend; }
Backend* GetBackend() { return gBackend; }

bool IsHeadlessRequested() {
  const char* chosen = std::getenv("TINTORA_PLATFORM");
  if (chosen && std::strcmp(chosen, "headless") == 0) return true;
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

}  // namespace platform
