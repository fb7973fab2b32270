#pragma once
#include <cmath>

#include "framework/widgets/XFormTurn.h"

// Turns brought into [0, 1), as stencils keep them.
inline float IntoOneTurn(float turns) {
  float value = std::fmod(turns, 1.0f);
  if (value < 0.0f) value += 1.0f;
  return value < 1.0f ? value : 0.0f;
}
