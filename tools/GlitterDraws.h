#pragma once
#include <cstdint>

struct tCRandom;

// The glitter burst's window of draws ahead, as tCRandom::NextInts takes
// them (the plain form), eight at a time in AVX2 lanes: each lane leaps
// eight draws along the sequence at once instead of stepping through them.
// The same draws, seeds after each and seeds left in random; called only
// where the processor has AVX2.
void TakeDrawsAvx2(tCRandom& random, int count, int32_t* draws, uint32_t* s0After,
                   uint32_t* s1After);
