#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock from an arbitrary start. The count wraps
// around after about 49.7 days, so callers subtract two readings in uint32_t
// and get the right interval across the wrap.
uint32_t MonotonicMilliseconds();

}  // namespace platform
