#pragma once
#include "framework/base/Random.h"

// The process-wide random source of the noise kinds. Its first seed is the
// hash seed of every kind, so stepping it changes every kind everywhere; only
// the random secondary kind of a noise description steps it. Both seeds are 0
// at start. UI thread only, no lock.
tCRandom* GetNoiseRandom();

// Both seeds back to 0, their start value.
void ResetNoiseRandom();
