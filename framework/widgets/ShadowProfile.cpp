/*
 * Fills an array with 1.0 and lets it fall along a Gaussian towards the soft ends.
 * BuildShadowProfile settles the empty and the all-solid case, then picks the builder by the sign
 * of the radius.
 */
#include "framework/widgets/ShadowProfile.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"

namespace {

// The fade ends 3.5 standard deviations from the solid part.
constexpr float kFadeDeviations = 3.5f;

float Bell(float x) { return std::exp(-(x * x) / 2); }

void BuildAutomatic(float* entries, int count, bool fadeNear, bool fadeFar) {
  // A band one pixel long has no length to fade over: it stays solid.
  if (count == 1) {
    entries[0] = 1.0f;
    return;
  }
  const float step = kFadeDeviations / static_cast<float>(count - 1);
  for (int i = 0; i < count; ++i) {
    const float at = static_cast<float>(i);
    // Two soft ends run the bell from -3.5 to 3.5 with the peak in the middle: of 5 entries, index
    // 2 is 1.0.
    if (fadeNear && fadeFar)
      entries[i] = Bell(at * 2 * step - kFadeDeviations);
    else if (fadeFar)
      entries[i] = Bell(at * step);
    else
      entries[count - 1 - i] = Bell(at * step);
  }
}

void BuildWithRadius(float* entries, int count, bool fadeNear, bool fadeFar, float radius) {
  const float length = kFadeDeviations * radius;
  // A length up to 0.5 rounds to a fade of no entries, so the lower bound serves to keep the
  // division away from zero.
  const float step = kFadeDeviations / std::max(length, 0.5f);
  const int fade = std::max(0, RoundHalfEvenToInt(length));
  const int limit = fadeNear && fadeFar ? (count + 1) / 2 : count;
  // A fade cut by the limit is not squeezed; it starts at 1.0 and stops early. Radius 2 gives
  // length 7 and step 0.5, so a band of 4 entries ends at Bell(1.5).
  const int m = std::min(limit, fade);
  std::fill(entries, entries + count, 1.0f);
  for (int k = 0; k < m; ++k) {
    const float value = Bell(static_cast<float>(k) * step);
    if (fadeNear) entries[m - 1 - k] = value;
    if (fadeFar) entries[count - m + k] = value;
  }
}

}  // namespace

void BuildShadowProfile(float* entries, int count, bool fadeNear, bool fadeFar, float radius) {
  if (count <= 0) return;
  if (!fadeNear && !fadeFar) {
    std::fill(entries, entries + count, 1.0f);
    return;
  }
  if (radius < 0)
    BuildAutomatic(entries, count, fadeNear, fadeFar);
  else
    BuildWithRadius(entries, count, fadeNear, fadeFar, radius);
}
