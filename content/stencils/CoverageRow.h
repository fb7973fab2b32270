#pragma once
#include <cstdint>

class CImNav8;

// One row of a stencil's coverage: each element's low byte rises to the
// bilinear sample (as CImNav8::SampleBilinear gives it) of the level at
// (u, v) in 16.16, the walk stepping by (du, dv) per element. The high
// bytes stay. Eight elements at a time where all their neighbours lie
// inside the level.
void RaiseRowToSamples(const CImNav8& level, int u, int v, int du, int dv, uint16_t* row,
                       int count);
