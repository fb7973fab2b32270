#include "framework/imaging/DissolveGenerator.h"

#include <atomic>

namespace {

// Both seeds in one word, so that a step is a single compare-and-swap
// (lock-free on every 64-bit target we build for).
std::atomic<uint64_t> g_dissolveSeeds{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free);

uint64_t Pack(DissolveSeeds seeds) { return uint64_t{seeds.s2} << 32 | seeds.s1; }

DissolveSeeds Unpack(uint64_t word) {
  return {static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32)};
}

}  // namespace

uint32_t NextDissolveDraw() {
  uint64_t current = g_dissolveSeeds.load(std::memory_order_relaxed);
  for (;;) {
    DissolveSeeds seeds = Unpack(current);
    const uint32_t draw = seeds.Step();
    // Only the seeds themselves are shared, so no ordering with other memory
    // is needed.
    if (g_dissolveSeeds.compare_exchange_weak(current, Pack(seeds), std::memory_order_relaxed)) {
      return draw;
    }
  }
}

DissolveSeeds CurrentDissolveSeeds() {
  return Unpack(g_dissolveSeeds.load(std::memory_order_relaxed));
}
