#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"

// Row steps of the lit composer in AVX2 (see CMakeLists.txt): only called
// where the processor has it. Each gives exactly the values of the plain
// loop it stands for.

// nx[x] = (here[x - 1] - here[x + 1]) x depth and ny[x] = (above[x] -
// below[x]) x depth as floats, for x from first to end (exclusive), both
// neighbours within the rows.
void HeightGradientsAvx2(const uint8_t* above, const uint8_t* here, const uint8_t* below,
                         int depth, float* nx, float* ny, int first, int end);

// attributes[x] = shine[x] << 16 | metal[x].
void PackShineMetalAvx2(const uint8_t* shine, const uint8_t* metal, uint32_t* attributes,
                        int count);

// The over blend of source pixels onto destination pixels, eight at a
// time, while every pixel of the eight is one of the plain cases: a clear
// source leaves the destination, an opaque source or a clear destination
// becomes the source. Stops before the first eight with another case and
// answers how many pixels it blended, a multiple of eight.
int PlainOverRunAvx2(PixelARGB* destination, const PixelARGB* source, int count);
