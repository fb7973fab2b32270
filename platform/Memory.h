#pragma once
#include <cstdint>

namespace platform {

// Bytes the process can still allocate: what remains under the address-space
// limit when one is set, else the physical memory the system reports free.
uint64_t AvailableMemory();

}  // namespace platform
