#pragma once
#include <cstddef>

namespace platform {

// Fills the buffer from the system's random generator; false when it fails.
bool FillRandomBytes(void* buffer, size_t size);

}  // namespace platform
