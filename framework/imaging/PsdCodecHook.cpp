#include "framework/imaging/PsdCodecHook.h"

namespace {

// Set once at start-up on the UI thread and read there afterwards.
const PsdCodecHook* g_psdCodec = nullptr;

}  // namespace

void RegisterPsdCodec(const PsdCodecHook* hook) { g_psdCodec = hook; }

const PsdCodecHook* RegisteredPsdCodec() { return g_psdCodec; }
