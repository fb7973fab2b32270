#pragma once

class CTimeStep;

// The fades of the controls move one unit per step interval from wherever
// they stand. Both helpers leave the fade running.
// Value and target become the level at once.
void HoldFadeAt(CTimeStep& fade, float level, float interval);
// From the fade's current value towards the target.
void RestartFadeTowards(CTimeStep& fade, float target, float interval);
// The fade's value now, rounded to the nearest integer.
int RoundedFadeValue(CTimeStep& fade);
