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

// The first column from x on (below end) whose colour or attributes are not
// 0, or end; and the last one before end (at or above x), or x - 1.
int FirstFilledAvx2(const PixelARGB* colours, const uint32_t* attributes, int x, int end);
int LastFilledAvx2(const PixelARGB* colours, const uint32_t* attributes, int x, int end);

// The first column from x on (below end) that sparkles (shine above 253
// in bits 16-23 and metal 255 in bits 0-7 of its attributes), or end.
int NextSparkleAvx2(const uint32_t* attributes, int x, int end);
