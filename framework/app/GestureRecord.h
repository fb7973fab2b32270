#pragma once

// A two-finger gesture, cumulative since it began: the scale factor, the
// rotation in turns (0 to 1) and the translation.
struct SGestureRecord {
  float scale = 1.0f;
  float rotation = 0.0f;
  float translationX = 0.0f;
  float translationY = 0.0f;
};
