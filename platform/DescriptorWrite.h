#pragma once
#include <cstddef>

namespace platform {

// Writes all of the bytes to the open descriptor, going on after
// interruptions and short writes; false when the system refuses.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace platform
