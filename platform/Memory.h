#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Bytes the process can still allocate: what remains under the address-space
// limit when one is set, else the physical memory the system reports free.
uint64_t AvailableMemory();

// Advises the system to back the block with large pages where it can, for a
// block that is about to be filled: each page of memory that is new to the
// process costs a fault on first touch, and large pages need few of them.
// Only whole large pages inside the block are advised; the advice may be
// ignored and changes no contents.
void AdviseLargePages(void* block, size_t bytes);

}  // namespace platform
