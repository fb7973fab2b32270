#pragma once
#include <cmath>
#include <numbers>

// A gesture's rotation as it is handed on: radians that turn clockwise on
// screen become a fraction of a turn counter-clockwise, 0 to 1.
inline float GestureTurnFraction(float radians) {
  float turn = std::fmod(-radians / (2.0f * std::numbers::pi_v<float>), 1.0f);
  if (turn < 0.0f) turn += 1.0f;
  return turn;
}
