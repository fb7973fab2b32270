#include "platform/Clock.h"

#include <chrono>

namespace platform {

uint32_t MonotonicMilliseconds() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  // Keeping the low 32 bits is the wrap that callers expect.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

}  // namespace platform
