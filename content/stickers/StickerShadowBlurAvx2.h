#pragma once
#include <cstdint>

// The passes of the shadow's blur over lines padded on both sides by at
// least the pass's spacing with the line's original end values (the
// values that stand for every neighbour beyond its ends). Each writes
// out[i] from in[i - spacing], in[i] and in[i + spacing] for count
// elements, as the framework's line filters compute them: the weighted
// pass (quarter x (left + right) + (65536 - 2 quarter) x value) >> 16, the
// binomial (left + 2 value + right + 2) >> 2 rounded for rows or
// (left + 2 value + right) >> 2 truncated for columns. Compiled with AVX2
// (see CMakeLists.txt): only called where the processor has it.
void ShadowWeightedPassAvx2(const uint16_t* in, uint16_t* out, int spacing, uint32_t quarter,
                            int count);
void ShadowBinomialPassAvx2(const uint16_t* in, uint16_t* out, int spacing, bool rounded,
                            int count);
