#pragma once
#include <cstddef>
#include <cstdint>

// Up to eight lines of 32-bit elements whose two 16-bit halves are each
// blurred as a value of their own, with the arithmetic of the line filters
// (BlurLineFilters.h): the rows round their binomial passes, the columns
// truncate. Both halves of an element share one register lane, so sixteen
// values go through each pass at once. room holds
// BlurPairedHalvesRoom(count) elements. Compiled with AVX2: only called
// where the processor has it.

inline int BlurPairedHalvesRoom(int count) { return 8 * count + 32; }

// lines rows (1 to 8): first, first + stride, ..., each count elements long.
void BlurPairedHalvesRowsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                              int weight, uint32_t* room);
// lines adjacent columns (1 to 8) from first, each count elements high.
void BlurPairedHalvesColumnsAvx2(uint32_t* first, ptrdiff_t stride, int lines, int count, int step,
                                 int weight, uint32_t* room);

// One half of each element (the half at bit shift 0 or 16) of a whole
// small navigator, width x height elements with rows stride apart, blurred
// with the values of the one-half line filters and the other half kept:
// two lines share each element, rows y and y + (height + 1) / 2, then
// columns x and x + (width + 1) / 2, a line without a partner beside
// zeros, which stay zeros. pairs holds BlurHalfInPairsRoom(width, height)
// elements, room BlurPairedHalvesRoom(max(width, height)).
size_t BlurHalfInPairsRoom(int width, int height);
void BlurHalfInPairsAvx2(uint32_t* top, ptrdiff_t stride, int width, int height, int shift,
                         int step, int weight, uint32_t* pairs, uint32_t* room);
