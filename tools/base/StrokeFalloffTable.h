#pragma once

#include <cstdint>

// A gaussian falloff by squared distance from the nib centre, 10000 being
// the squared nib radius: 1.0 at the centre down to 0.0 at the rim, which
// lies at 3.5 standard deviations. Built once at start-up, read only after.
inline constexpr int kStrokeFalloffEntries = 10000;
extern float StrokeFalloffTable[kStrokeFalloffEntries];
// The same falloff as weights of 0..256, for the integer loops; 16 bits
// each, so that the grain probe's scattered reads find the whole table in
// the nearest cache.
extern uint16_t StrokeFalloffWeights[kStrokeFalloffEntries];
// For each weight of 0..256, the last index whose weight is that or more
// (-1: none), so that the loops can leave out what lies beyond.
extern int StrokeFalloffLastIndexOfWeight[257];

void BuildStrokeFalloffTable();
