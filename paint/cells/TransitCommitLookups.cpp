/*
 * Turns envelope settings into corner points and coverage into weights of 0 to 256, and fills the
 * tables that a commit's jobs share. The constructor only reserves memory, as entries are made on
 * demand. The mix tables made so far form one unbroken run of source alphas, widened under a mutex
 * while readers check its ends without locking.
 */
#include "paint/cells/TransitCommitLookups.h"

#include <algorithm>
#include <new>

#include "framework/base/FloatRounding.h"
#include "paint/blend/PaintLinearMix.h"
#include "paint/light/PaintGammaTable.h"

namespace {

constexpr int kCoverageValues = 65536;

}  // namespace

// Attack, hold and decay each take a share of what the earlier pieces leave, so settings within
// 0..1 keep the corners in order. Start 0.2 with the other three at 0.5 gives corners 0.6, 0.8 and
// 0.9.
SCommitWeightCurve CommitWeightCurveOf(const SCommitWeightSettings& settings) {
  const float s = settings.start;
  const float a = (1.0f - s) * settings.attack;
  const float e1 = s + a;
  const float h = (1.0f - e1) * settings.hold;
  const float e2 = e1 + h;
  const float f = (1.0f - e2) * settings.decay;
  return {settings.opacity, settings.envelopeOn,    s, a, e1, e2, f, e2 + f,
          settings.sustain, 1.0f - settings.sustain};
}

int CommitWeightOf(const SCommitWeightCurve& curve, uint32_t coverage) {
  float weight;
  if (!curve.envelopeOn) {
    weight = static_cast<float>(coverage) * curve.opacity / kCoveragePerWeight;
  } else {
    const float u = static_cast<float>(coverage) / 65535.0f;
    // With an attack of 0 the attack ends at the start, so this return and the strict test below
    // keep the zero span from being a divisor.
    if (u <= curve.start) return 0;
    float factor;
    if (u < curve.attackEnd)
      factor = (u - curve.start) / curve.attackSpan;
    else if (u < curve.holdEnd)
      factor = 1.0f;
    else if (u < curve.decayEnd)
      factor = 1.0f - (u - curve.holdEnd) / curve.decaySpan * curve.sustainDrop;
    else
      factor = curve.sustain;
    weight = curve.opacity * factor * 256.0f;
  }
  // An opacity above 1 must not push the stroke's alpha past 255.
  return std::clamp(RoundHalfEvenToInt(weight), 0, 256);
}

CTransitCommitLookups::CTransitCommitLookups(const SCommitWeightCurve& curve, PixelARGB stroke,
                                             bool withMixes)
    : m_curve(curve), m_stroke(stroke) {
  m_weights.reset(new (std::nothrow) uint16_t[kCoverageValues]);
  // The mark lies outside 0..256, so it cannot be mistaken for a weight.
  if (m_weights) std::fill_n(m_weights.get(), kCoverageValues, kUnknownWeight);
  if (withMixes) m_mixes.reset(new (std::nothrow) uint8_t[256 * kMixBytes]);
}

const uint8_t* CTransitCommitLookups::WidenMixes(uint32_t lowest, uint32_t highest) {
  const std::lock_guard<std::mutex> hold(m_widening);
  const uint32_t from = m_madeFrom.load(std::memory_order_relaxed);
  const uint32_t to = m_madeTo.load(std::memory_order_relaxed);
  if (from > to) {
    for (uint32_t a = lowest; a <= highest; ++a) FillMixes(a);
    // The end goes first: while the start is still 256, no request passes the unlocked check.
    m_madeTo.store(highest, std::memory_order_release);
    m_madeFrom.store(lowest, std::memory_order_release);
    return m_mixes.get();
  }
  // Each end is published only after its tables are made.
  for (uint32_t a = lowest; a < from; ++a) FillMixes(a);
  if (lowest < from) m_madeFrom.store(lowest, std::memory_order_release);
  // Any gap is filled too: with 100..120 made, a request for 140..150 makes 121..150.
  for (uint32_t a = to + 1; a <= highest; ++a) FillMixes(a);
  if (highest > to) m_madeTo.store(highest, std::memory_order_release);
  return m_mixes.get();
}

void CTransitCommitLookups::FillMixes(uint32_t srcAlpha) {
  uint8_t* table = &m_mixes[srcAlpha * kMixBytes];
  // The channels mix apart, so one grey value gives all three entries.
  for (uint32_t value = 0; value < 256; ++value) {
    // Times 257 stretches 0..255 to 0..65535: alpha 128 becomes 32896.
    const PixelARGB mixed =
        LinearLerpRgb(value * 0x010101u, m_stroke, srcAlpha * 257u, &g_paintGammaTable);
    table[value] = static_cast<uint8_t>(mixed);
    table[256 + value] = static_cast<uint8_t>(mixed >> 8);
    table[512 + value] = static_cast<uint8_t>(mixed >> 16);
  }
}
