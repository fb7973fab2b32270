// The burst's candidates one at a time.
#include "tools/GlitterCandidates.h"

#include <algorithm>

#include "framework/base/Easing.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeFalloffTable.h"

int32_t CandidateThreshold(const SBurstFrame& frame, int r1, int r2) {
  const float rx = CandidatePlace(frame.spanX, r1), ry = CandidatePlace(frame.spanY, r2);
  const float lx = (frame.ox - rx) * frame.scale, ly = (frame.oy - ry) * frame.scale;
  const float u = lx * frame.sine + ly * frame.cosine, v = lx * frame.cosine - ly * frame.sine;
  const float T = frame.altitude;
  const int q = RoundCellValue(T * u * u + v * v);
  // q is a squared distance and indexes the table without a root; leaving here keeps it below the
  // table's end.
  if (q >= kStrokeFalloffEntries) return -1;
  // A tilted pen sprays more toward one end of the ellipse.
  const float g = u / 200.0f;
  const float b = std::max(0.0f, g + T * T * (0.5f - g));
  // A bias of 0 has no curve, and its threshold of 0 lies above no draw. With T 0.5 and u -100, g
  // is -0.5 and b is max(0, -0.5 + 0.25 * 1.0), so 0.
  return b > 0.0f ? std::max(0, RoundCellValue(BiasCurve(StrokeFalloffTable[q], b) * 65535.0f)) : 0;
}

void ScreenCandidates(const SBurstFrame& frame, const int32_t* draws, int count, int32_t* outcome) {
  for (int j = 0; j < count; ++j) {
    const int32_t threshold = CandidateThreshold(frame, draws[j], draws[j + 1]);
    // Tested first, because -1 would otherwise read as a rejection, which counts three draws
    // instead of two.
    outcome[j] = threshold < 0                 ? kCandidateOutsideNib
                 : draws[j + 2] < threshold ? kCandidateAccepted
                                              : kCandidateRejected;
  }
}
