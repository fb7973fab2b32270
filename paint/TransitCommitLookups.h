#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/imaging/PixelARGB.h"

// The map's settings that turn a coverage into a weight.
struct SCommitWeightSettings {
  float opacity;
  int envelopeOn;
  float start;
  float attack;
  float hold;
  float decay;
  float sustain;
};

// The weight 0..256 of one coverage value.
int CommitWeightOf(const SCommitWeightSettings& settings, uint32_t coverage);

// What a stroke commit looks up rather than computes for every cell: the
// weight of each coverage value, and the stroke colour's red, green and
// blue mixed in linear light into every channel value of opaque paint at
// each source alpha (the normal combiners' mix). Entries are made when
// first asked for, so a small commit pays for few of them, and the commit's
// jobs share them: a job that finds a table still being made by another
// computes its values itself. Without memory for the tables every value is
// computed on the spot. The answers are the same in every case.
class CTransitCommitLookups {
 public:
  // The mixes only when asked for.
  CTransitCommitLookups(const SCommitWeightSettings& settings, PixelARGB stroke, bool withMixes);
  CTransitCommitLookups(const CTransitCommitLookups&) = delete;
  CTransitCommitLookups& operator=(const CTransitCommitLookups&) = delete;

  int Weight(uint32_t coverage) {
    if (!m_weights) return CommitWeightOf(m_settings, coverage);
    // Jobs that fill the same entry at once write the same value.
    std::atomic_ref<uint16_t> entry(m_weights[coverage]);
    uint16_t weight = entry.load(std::memory_order_relaxed);
    if (weight == kUnknownWeight) {
      weight = static_cast<uint16_t>(CommitWeightOf(m_settings, coverage));
      entry.store(weight, std::memory_order_relaxed);
    }
    return weight;
  }

  // LinearLerpRgb (cell, stroke, srcAlpha x 257, g_paintGammaTable) for a
  // source alpha of 1 to 254.
  PixelARGB MixedRgb(PixelARGB cell, uint32_t srcAlpha) {
    const uint8_t* mix = MixesAt(srcAlpha);
    if (!mix) return MixRgb(cell, srcAlpha);
    return mix[cell & 0xFFu] | mix[256 + ((cell >> 8) & 0xFFu)] << 8 |
           static_cast<PixelARGB>(mix[512 + ((cell >> 16) & 0xFFu)]) << 16;
  }

 private:
  static constexpr uint16_t kUnknownWeight = 0xFFFF;
  // Blue, green and red results for the 256 values of each.
  static constexpr int kMixBytes = 3 * 256;
  enum : uint8_t { kMixesAbsent, kMixesFilling, kMixesReady };

  PixelARGB MixRgb(PixelARGB cell, uint32_t srcAlpha) const;
  // The table of a source alpha, or null while none is ready.
  const uint8_t* MixesAt(uint32_t srcAlpha) {
    if (!m_mixes) return nullptr;
    uint8_t* table = &m_mixes[srcAlpha * kMixBytes];
    std::atomic_ref<uint8_t> state(m_mixState[srcAlpha]);
    if (state.load(std::memory_order_acquire) == kMixesReady) return table;
    uint8_t absent = kMixesAbsent;
    if (!state.compare_exchange_strong(absent, kMixesFilling, std::memory_order_relaxed))
      return nullptr;
    FillMixes(table, srcAlpha);
    state.store(kMixesReady, std::memory_order_release);
    return table;
  }
  void FillMixes(uint8_t* table, uint32_t srcAlpha) const;

  const SCommitWeightSettings m_settings;
  const PixelARGB m_stroke;
  std::unique_ptr<uint16_t[]> m_weights;
  std::unique_ptr<uint8_t[]> m_mixes;
  uint8_t m_mixState[256] = {};
};
