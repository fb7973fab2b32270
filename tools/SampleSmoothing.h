#pragma once
#include "framework/base/PenSample.h"

// Smooths n recorded samples in place, more for a larger strength: first
// the positions of samples 2^k apart by a fractional amount, then whole
// samples at every halved distance down to neighbours. Nothing below
// strength 0.9 or under three samples.
void SmoothSamples(SPenSample* samples, int n, float strength);
