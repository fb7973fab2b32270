/*
 * Estimates how much memory the process can still take, and advises the kernel to use large pages
 * for big blocks.
 */
#include "platform/Memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

// The size of the system's transparent large pages on the machines we run on.
constexpr uintptr_t kLargePageBytes = uintptr_t{2} << 20;

// The first number in statm is the whole address space in pages, the quantity RLIMIT_AS limits.
uint64_t VirtualSizeOfProcess() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long pages = 0;
  const int read = std::fscanf(f, "%llu", &pages);
  std::fclose(f);
  return read == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

uint64_t AvailableMemory() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t used = VirtualSizeOfProcess();
    // Usage can exceed a limit lowered later; the test keeps the unsigned difference from
    // wrapping.
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void AdviseLargePages(void* block, size_t bytes) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  // Start rounds up and end rounds down: 4 MiB at 0x300000 give 0x400000 to 0x600000, one large
  // page. A block holding none leaves end at or below first.
  const uintptr_t first = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  const uintptr_t end = (start + bytes) & ~(kLargePageBytes - 1);
  if (!block || end <= first) return;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace platform
