/*
 * Starts and reads fades whose duration grows with the distance left, so their speed stays
 * constant.
 */
#include "ui/kit/Fade.h"

#include <cmath>

#include "framework/app/TimeStep.h"

void HoldFadeAt(CTimeStep& fade, float level, float interval) {
  fade.Start(level, level, 0.0f, interval);
}

void RestartFadeTowards(CTimeStep& fade, float target, float interval) {
  const float from = fade.GetValue();
  // From 40 to 100 at an interval of 5 the duration is 60 * 5 = 300.
  fade.Start(from, target, std::fabs(target - from) * interval, interval);
}

int RoundedFadeValue(CTimeStep& fade) { return static_cast<int>(std::lround(fade.GetValue())); }
