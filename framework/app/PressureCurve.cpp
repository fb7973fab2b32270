#include "framework/app/PressureCurve.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

float CurveK(float a, float b) {
  if (!(b > 0.0f)) return Clamp01(a);
  const float denominator = (1.0f / b - 2.0f) * (1.0f - a) + 1.0f;
  // The curve's limit where the denominator vanishes is full strength.
  if (!(denominator > 0.0f)) return a > 0.0f ? 1.0f : 0.0f;
  return Clamp01(a / denominator);
}

}  // namespace

CPressureCurve::CPressureCurve(float a, float b) : m_k(CurveK(a, b)) {}

float CPressureCurve::Apply(float pressure) const {
  const float mapped = m_k < 0.5f ? (m_k * 1.5f + 0.25f) * pressure : 2.0f * m_k * pressure;
  return Clamp01(mapped);
}
