// The sticker spray's three ways of turning a row of weights and the
// step's inputs into a parameter value. Terms are added in input order and
// the running value is held in range after each.
#include <algorithm>
#include <cmath>

#include "tools/StickerGun.h"

namespace {

// Turns one row of weights and one step's inputs into a number: signed from -1 to 1, unit from 0
// to 1, or a whole index from 0 to a maximum. The evaluators change no state, so equal inputs,
// count and draw give equal results. Holding the sum in range after each input makes their order
// matter. A separate formula turns density into a resting wait.
float Frac(float s) { return s - std::trunc(s); }

// The hue's cycle as a wave from 0 up to 1, down through 0 to -1 and back.
float HueWave(float h) {
  // The quarters meet at 1, 0 and -1: 0.125 gives 0.5, 0.25 gives 1 and 0.625 gives -0.5.
  if (h < 0.25f) return 4.0f * h;
  if (h < 0.5f) return 1.0f - 4.0f * (h - 0.25f);
  if (h < 0.75f) return -4.0f * (h - 0.5f);
  return 4.0f * (h - 0.75f) - 1.0f;
}

}  // namespace

float CStickerGun::EvaluateSigned(int p, const float inputs[kInputCount], int n, float r) const {
  const float* c = coefficients[p];
  const float count = static_cast<float>(n);
  float v = 0.0f;
  for (int i = 0; i < kInputCount; ++i) {
    float term = 0.0f;
    switch (i) {
      case inputConstant: term = c[i]; break;
      // Spreads the draw evenly about zero, so r = 0.5 adds nothing.
      case inputRandom: term = c[i] * (2.0f * r - 1.0f); break;
      case inputSequence: {
        const float a = std::fabs(c[i]);
        float s = 4.0f * a * count / 255.0f;
        if (a > 0.25f) s += (4.0f * a - 1.0f) * count / 8.0f;
        // The half shift starts the stroke at 0. With weight 0.25, placement 51 gives s = 0.2 and
        // a term of 0.4.
        term = 2.0f * Frac(s + 0.5f) - 1.0f;
        if (c[i] < 0.0f) term = -term;
        if (c[i] == 0.0f) term = 0.0f;
        break;
      }
      case inputHue: term = c[i] * HueWave(inputs[i]); break;
      case inputLightness: term = 2.0f * c[i] * (inputs[i] - 0.5f); break;
      // Measured from 1, not from the middle, so a fully saturated colour adds nothing at either
      // weight range.
      case inputSaturation: {
        const float a = std::fabs(c[i]);
        if (a < 0.5f) {
          term = 2.0f * c[i] * (inputs[i] - 1.0f);
        } else {
          term = 2.0f * (a - 0.5f) * (inputs[i] - 1.0f);
          if (c[i] < 0.0f) term = -term;
        }
        break;
      }
      default: term = 2.0f * c[i] * (inputs[i] - 0.5f); break;
    }
    // Excess is lost at once: 0.8 + 0.6 is held at 1, and a following -0.5 gives 0.5, not 0.9.
    v = std::clamp(v + term, -1.0f, 1.0f);
  }
  return v;
}

float CStickerGun::EvaluateUnit(int p, const float inputs[kInputCount], int n, float r, bool wrap,
                                bool lift) const {
  const float* c = coefficients[p];
  const float count = static_cast<float>(n);
  float v = 0.0f;
  for (int i = 0; i < kInputCount; ++i) {
    float term = 0.0f;
    switch (i) {
      case inputConstant: term = c[i]; break;
      // Pulls the running value towards the draw: from 0.4 with r = 0.8 and weight 0.5 it moves to
      // 0.6.
      case inputRandom: term = c[i] * (r - v); break;
      case inputSequence: {
        const float a = std::fabs(c[i]);
        const float s = a <= 0.25f ? 4.0f * a * count / 255.0f
                                   : count / 255.0f + (4.0f * a - 1.0f) * count / 8.0f;
        term = c[i] < 0.0f ? -Frac(s) : Frac(s);
        break;
      }
      default: term = c[i] * inputs[i]; break;
    }
    if (lift && term < 0.0f) term += 1.0f;
    v += term;
    if (wrap) {
      // fmod keeps the sign, so -0.25 stays negative until 1 is added, giving 0.75.
      v = std::fmod(v, 1.0f);
      if (v < 0.0f) v += 1.0f;
    } else {
      v = std::clamp(v, 0.0f, 1.0f);
    }
  }
  return v;
}

int CStickerGun::EvaluateIndex(int p, const float inputs[kInputCount], int n, float r, int m,
                               bool grid) const {
  const float* c = coefficients[p];
  const float count = static_cast<float>(n);
  const float top = static_cast<float>(m);
  float v = 0.0f;
  for (int i = 0; i < kInputCount; ++i) {
    if (i == inputSequence) {
      const float a = std::fabs(c[i]);
      float g = 0.0f;
      // On a grid, weight 0.5 advances one index per placement and weight 1 advances top.
      if (grid && a <= 0.5f) g = 2.0f * a * count;
      else if (grid) g = count + (2.0f * a - 1.0f) * count * (top - 1.0f);
      else g = top * a * count;
      // There are top + 1 indices, so with top 4 a value of 5 comes round to 0.
      v = std::fmod(c[i] < 0.0f ? v - g : v + g, top + 1.0f);
      if (v < 0.0f) v += top + 1.0f;
      continue;
    }
    const float x = i == inputConstant ? 1.0f : i == inputRandom ? r : inputs[i];
    v = std::clamp(std::round(v + c[i] * x * top), 0.0f, top);
  }
  return static_cast<int>(std::lround(v));
}

// Expects density from 0 to 1: 0 waits 200 ms, 0.5 waits 40 and 1 does not wait.
uint32_t CStickerGun::RestingWait(float density) {
  const float u = 1.0f - density;
  return static_cast<uint32_t>(std::lround(200.0f * u / (3.0f * (1.0f - u) + 1.0f)));
}
