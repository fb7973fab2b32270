#include "framework/imaging/Noise.h"

#include <algorithm>

#include "framework/base/Random.h"
#include "framework/imaging/NoiseRandom.h"
#include "framework/imaging/PerlinNoise.h"

namespace {

// The other axis of the scale after one was set to v: within a factor 30 of
// v, the lower bound winning when the range is empty.
float ClampedOtherScale(float other, float v) {
  const float upper = std::min(other, 30.0f * v);
  return upper > v / 30.0f ? upper : v / 30.0f;
}

}  // namespace

CNoise::CNoise() {
  FillPerlinGradientTable();
  m_gradient.SetValueMode(1);
  m_gradient.MarkDirty();
  SetKind(m_kind);
  SetBlendMode(m_blendMode);
}

CNoise::~CNoise() = default;

void CNoise::SetScaleX(float v) {
  m_scale.x = v;
  m_scale.y = ClampedOtherScale(m_scale.y, v);
  m_changed = 1;
}

void CNoise::SetScaleY(float v) {
  m_scale.y = v;
  m_scale.x = ClampedOtherScale(m_scale.x, v);
  m_changed = 1;
}

void CNoise::SetKind(int32_t kind) {
  m_kind = kind;
  m_changed = 1;
  m_generator = GetNoiseKindFunction(kind);
}

void CNoise::SetBlendMode(int32_t mode) {
  m_blendMode = mode;
  m_changed = 1;
  m_blendFunction = SelectNoiseBlend(mode);
  if (mode == kNoiseBlendRandomKind) DrawSecondaryKind();
}

void CNoise::DrawSecondaryKind() {
  const int32_t kind = m_kind;
  const int32_t drawn = (GetNoiseRandom()->NextInt() * kNoiseKindCount) >> 16;
  SetKind(drawn);
  m_secondaryGenerator = m_generator;
  m_secondaryKind = drawn;
  SetKind(kind);
}
