#pragma once
#include <cstdint>

#include "tools/base/DabRun.h"
#include "tools/base/StrokeInputState.h"

// The chalk's dab for eight cells of a run at once. The AVX2 form takes
// every float step of the single cell's form in its order, without
// contraction, and every integer step with the same widths, so that each
// lane gives the single cell's values; it is called only where the
// processor has AVX2.

inline constexpr int kChalkLanes = 8;

// What the cells of one piece share, read once from the tool.
struct SChalkPiece {
  const SNibProfileSample* profile;
  int reversed;
  // The piece's kind: a piece that is not a body piece has its amount
  // shaped into a cap.
  int kind;
  float oldPressure;
  float pressureRise;
  int oldMin, newMin, oldMax, newMax;
  // The stroke colour's alpha.
  float alpha;
  // The sparkle's hash with the stroke's seed word and the step stirred in.
  uint32_t sparkleSeed;
  float metallic;
};

// Each lane's alpha laid, the share of the height rubbed down, and where
// some is laid the sparkle's shine and metallic byte (else 0).
struct SChalkCells {
  int32_t laid[kChalkLanes];
  float rub[kChalkLanes];
  int32_t shine[kChalkLanes];
  int32_t metallic[kChalkLanes];
};

// The run's cells from..from + lanes - 1 (lanes 1..8), in lanes
// 0..lanes - 1. False, leaving cells as it was, where a value to round lies
// beyond the range the lanes round as a cell does.
bool ChalkCellsAvx2(const SChalkPiece& piece, const SDabRun& run, int from, int lanes,
                    SChalkCells* cells);
