/*
 * Owns one static random source; a reset assigns in place, so pointers already handed out stay
 * valid.
 */
#include "framework/imaging/NoiseRandom.h"

namespace {
tCRandom g_noiseRandom(0, 0);
}  // namespace

tCRandom* GetNoiseRandom() { return &g_noiseRandom; }

void ResetNoiseRandom() { g_noiseRandom = tCRandom(0, 0); }
