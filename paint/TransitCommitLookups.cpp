/*
 * Supplies the values behind the lookups' inline getters. Weight calls CommitWeightOf for an entry
 * still unknown; MixedRgb has FillMixes make a whole table, or calls MixRgb when none is ready.
 * FillMixes goes through MixRgb too, so looked-up and directly computed colours agree.
 */
#include "paint/TransitCommitLookups.h"

#include <algorithm>
#include <new>

#include "framework/base/FloatRounding.h"
#include "paint/PaintGammaTable.h"
#include "paint/PaintLinearMix.h"

namespace {

constexpr int kCoverageValues = 65536;
// Coverage 65535 at opacity 1 gives exactly 256.
constexpr float kCoveragePerWeight = 255.99609375f;

}  // namespace

int CommitWeightOf(const SCommitWeightSettings& settings, uint32_t coverage) {
  float weight;
  if (!settings.envelopeOn) {
    weight = static_cast<float>(coverage) * settings.opacity / kCoveragePerWeight;
  } else {
    const float u = static_cast<float>(coverage) / 65535.0f;
    const float s = settings.start;
    // Returning at u == s also covers an attack of 0: e1 then equals s, so the division by a is
    // never reached.
    if (u <= s) return 0;
    // Each stage takes its share of what the earlier ones left: start 0.2, attack 0.5 and hold 0.5
    // put e1 at 0.6 and e2 at 0.8.
    const float a = (1.0f - s) * settings.attack;
    const float e1 = s + a;
    const float h = (1.0f - e1) * settings.hold;
    const float e2 = e1 + h;
    const float f = (1.0f - e2) * settings.decay;
    const float e3 = e2 + f;
    float factor;
    if (u < e1)
      factor = (u - s) / a;
    else if (u < e2)
      factor = 1.0f;
    else if (u < e3)
      factor = 1.0f - (u - e2) / f * (1.0f - settings.sustain);
    else
      factor = settings.sustain;
    weight = settings.opacity * factor * 256.0f;
  }
  // An opacity above 1 must not push the stroke's alpha past 255.
  return std::clamp(RoundHalfEvenToInt(weight), 0, 256);
}

CTransitCommitLookups::CTransitCommitLookups(const SCommitWeightSettings& settings,
                                             PixelARGB stroke, bool withMixes)
    : m_settings(settings), m_stroke(stroke) {
  m_weights.reset(new (std::nothrow) uint16_t[kCoverageValues]);
  if (m_weights) std::fill_n(m_weights.get(), kCoverageValues, kUnknownWeight);
  // Left unfilled, since m_mixState tells which tables hold values.
  if (withMixes) m_mixes.reset(new (std::nothrow) uint8_t[256 * kMixBytes]);
}

PixelARGB CTransitCommitLookups::MixRgb(PixelARGB cell, uint32_t srcAlpha) const {
  return LinearLerpRgb(cell, m_stroke, srcAlpha * 257u, &g_paintGammaTable);
}

void CTransitCommitLookups::FillMixes(uint8_t* table, uint32_t srcAlpha) const {
  // The channels mix apart, so one grey value gives all three entries.
  for (uint32_t value = 0; value < 256; ++value) {
    const PixelARGB mixed = MixRgb(value * 0x010101u, srcAlpha);
    table[value] = static_cast<uint8_t>(mixed);
    table[256 + value] = static_cast<uint8_t>(mixed >> 8);
    table[512 + value] = static_cast<uint8_t>(mixed >> 16);
  }
}
