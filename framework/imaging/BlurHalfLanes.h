#pragma once
#include <cstddef>
#include <cstdint>

// Eight lines of one 16-bit half of 32-bit elements (the half at bit
// shift 0 or 16), blurred side by side with the arithmetic of the line
// filters (BlurLineFilters.h): the rows round their binomial passes, the
// columns truncate, and the other half is kept. lanes is room for
// 8 x count values. Compiled with AVX2: only called where the processor
// has it.

// Rows first, first + stride, ... (eight of them), each count elements long.
void BlurHalfRows8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                       int weight, uint32_t* lanes);
// The eight adjacent columns from first, each count elements high.
void BlurHalfColumns8Avx2(uint32_t* first, ptrdiff_t stride, int count, int shift, int step,
                          int weight, uint32_t* lanes);

// The whole of a small navigator (width x height elements, rows stride
// apart) blurred through a dense tile of width x height values: the rows
// eight at a time into the tile, the columns eight at a time inside it, the
// lines left over in the first lanes of one more set, and the half put back
// once. lanes is room for 8 x max(width, height) values.
void BlurHalfTileAvx2(uint32_t* top, ptrdiff_t stride, int width, int height, int shift, int step,
                      int weight, uint32_t* tile, uint32_t* lanes);
