#include "framework/imaging/PsdCodecHook.h"

#include <atomic>

namespace {

// Null from the start, before any registration made while the program loads
// can run.
constinit std::atomic<const PsdCodecHook*> g_psdCodec{nullptr};

}  // namespace

void RegisterPsdCodec(const PsdCodecHook* hook) { g_psdCodec.store(hook, std::memory_order_release); }

const PsdCodecHook* RegisteredPsdCodec() { return g_psdCodec.load(std::memory_order_acquire); }
