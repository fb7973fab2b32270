#pragma once
#include "framework/base/Random.h"
#include "framework/base/StrokePoint.h"
#include "tools/base/StrokeInputState.h"

// The state a stroke starts from, as the script recorder keeps it so that
// playback paints the same stroke: taken before the stroke changes any of it.
struct SStrokeBeginRecord {
  SStrokePoint first;
  int eraserEnd = 0;
  SStrokePoint smoothWindow[3];
  SStrokePoint lastSample;
  SStrokePoint prevSample;
  SStrokeInputState oldHead;
  SStrokeInputState newHead;
  tCRandom random{0, 0};
};
