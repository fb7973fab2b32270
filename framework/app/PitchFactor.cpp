#include "framework/app/PitchFactor.h"

#include <cfloat>
#include <cmath>

float PitchFactor(int semitones) {
  const float exponent =
      static_cast<float>(std::log10(2.0)) / 12.0f * static_cast<float>(semitones);
  const double factor = std::pow(10.0, static_cast<double>(exponent));
  // A double beyond the float range has no float value to convert to.
  return factor > FLT_MAX ? INFINITY : static_cast<float>(factor);
}
