#pragma once
#include <cstddef>
#include <cstdint>

// A small navigator of 16-bit values blurred sixteen values per register
// with the arithmetic of the 16-bit line filters (BlurLineFilters.h): the
// rows round their binomial passes, the columns truncate. Each pass reads
// one copy of the values and writes another, in which every line's ends
// are repeated beyond it, so the passes walk their lines straight through
// and no line has to be turned across. Compiled with AVX2: only called
// where the processor has it.

// The navigator must be at least this wide: a row pass writes sixteen
// values at a time, none beyond the row.
inline constexpr int kLeastPlaneWidth = 16;

// The room BlurU16PlanesAvx2 needs for a navigator of that size, in
// values.
size_t BlurU16PlanesRoom(int width, int height, int step);

// The width x height values from top, rows stride values apart, blurred
// in place by a first pass of spacing step and 16.16 weight, then the
// binomial passes; room holds BlurU16PlanesRoom(width, height, step)
// values.
void BlurU16PlanesAvx2(uint16_t* top, ptrdiff_t stride, int width, int height, int step, int weight,
                       uint16_t* room);
