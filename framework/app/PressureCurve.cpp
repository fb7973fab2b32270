#include "framework/app/PressureCurve.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// What a setter stores: within 0..1, and 0 for a value that is not finite.
float StoredValue(float value) {
  return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

float g_currentToolWeight = 0.5f;
float g_pressureBias = 0.5f;

}  // namespace

float GetCurrentToolWeight() { return g_currentToolWeight; }
void SetCurrentToolWeight(float weight) { g_currentToolWeight = StoredValue(weight); }
float GetPressureBias() { return g_pressureBias; }
void SetPressureBias(float bias) { g_pressureBias = StoredValue(bias); }

void ResetPressureCurve() {
  g_currentToolWeight = 0.5f;
  g_pressureBias = 0.5f;
}

float PressureBias(float weight, float bias) {
  const double w = Clamp01(weight);
  const double b = Clamp01(bias);
  // The formula has no value at (1, 0) nor at (0, 1); the weight's ends
  // win there, as they do for every other bias.
  if (w >= 1.0) return 1.0f;
  if (w <= 0.0) return 0.0f;
  if (b <= 0.0) return 0.0f;
  const double r = w / ((1.0 - w) * (1.0 / b - 2.0) + 1.0);
  return static_cast<float>(std::clamp(r, 0.0, 1.0));
}

float BiasedToolWeight() { return PressureBias(g_currentToolWeight, g_pressureBias); }

CPressureCurve::CPressureCurve(float biasedWeight) : m_k(Clamp01(biasedWeight)) {}

float CPressureCurve::Apply(float pressure) const {
  const float mapped = m_k < 0.5f ? (m_k * 1.5f + 0.25f) * pressure : 2.0f * m_k * pressure;
  return Clamp01(mapped);
}
