// A replayed stroke starts from the state the recorded one started from, so
// its smoothing, direction and random draws continue as they did then.
#include <algorithm>

#include "tools/base/StrokeBeginRecord.h"
#include "tools/base/ToolBase.h"

void CToolBase::RestoreStrokeStart(const SStrokeBeginRecord& record, int historyCount,
                                   int takeRandom) {
  if (takeRandom) random = record.random;
  const SStrokeInputState* const recorded[] = {&record.oldHead, &record.newHead};
  SStrokeInputState* const heads[] = {&OldHd, &NewHd};
  for (int i = 0; i < 2; ++i) {
    heads[i]->point = recorded[i]->point;
    heads[i]->leftEdge = recorded[i]->leftEdge;
    heads[i]->rightEdge = recorded[i]->rightEdge;
    heads[i]->dir = recorded[i]->dir;
    heads[i]->perp = recorded[i]->perp;
  }
  lastSample = record.lastSample;
  prevSample = record.prevSample;
  const int taken = std::clamp(historyCount, 0, 3);
  for (int i = 0; i < 3; ++i) smoothWindow[i] = i < taken ? record.smoothWindow[i] : SStrokePoint();
}
