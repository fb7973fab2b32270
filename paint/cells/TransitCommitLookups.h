#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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

// The settings with the envelope's corners worked out once, by the float
// steps that every form of the weight then shares: the scalar weight and
// the vector commit read the same values.
struct SCommitWeightCurve {
  float opacity;
  int envelopeOn;
  float start;
  float attackSpan;
  float attackEnd;
  float holdEnd;
  float decaySpan;
  float decayEnd;
  float sustain;
  float sustainDrop;  // 1 - sustain
};

// Coverage 65535 at opacity 1 gives exactly 256.
inline constexpr float kCoveragePerWeight = 255.99609375f;

SCommitWeightCurve CommitWeightCurveOf(const SCommitWeightSettings& settings);

// The weight 0..256 of one coverage value.
int CommitWeightOf(const SCommitWeightCurve& curve, uint32_t coverage);

// What a stroke commit looks up rather than computes for every cell: the
// weight of each coverage value, and the stroke colour's red, green and
// blue mixed in linear light into every channel value of opaque paint at
// each source alpha (the normal combiners' mix). Weights are made when
// first asked for, so a small commit pays for few of them; the mixes are
// made for a run of source alphas at a time, widening the run as the
// commit's jobs ask for more. The jobs share both.
class CTransitCommitLookups {
 public:
  // Blue, green and red results for the 256 values of each, by source
  // alpha: the table of source alpha a starts at a x kMixBytes.
  static constexpr int kMixBytes = 3 * 256;

  // The mixes only when asked for.
  CTransitCommitLookups(const SCommitWeightCurve& curve, PixelARGB stroke, bool withMixes);
  CTransitCommitLookups(const CTransitCommitLookups&) = delete;
  CTransitCommitLookups& operator=(const CTransitCommitLookups&) = delete;

  int Weight(uint32_t coverage) {
    if (!m_weights) return CommitWeightOf(m_curve, coverage);
    // Jobs that fill the same entry at once write the same value.
    std::atomic_ref<uint16_t> entry(m_weights[coverage]);
    uint16_t weight = entry.load(std::memory_order_relaxed);
    if (weight == kUnknownWeight) {
      weight = static_cast<uint16_t>(CommitWeightOf(m_curve, coverage));
      entry.store(weight, std::memory_order_relaxed);
    }
    return weight;
  }

  // Whether the mixes were asked for and their memory could be had.
  bool HasMixes() const { return m_mixes != nullptr; }
  // The mix tables and the source alphas from..to whose tables are made
  // (from above to while none are); only with HasMixes.
  struct SMadeMixes {
    const uint8_t* tables;
    uint32_t from;
    uint32_t to;
  };
  SMadeMixes MadeMixes() const {
    return {m_mixes.get(), m_madeFrom.load(std::memory_order_acquire),
            m_madeTo.load(std::memory_order_acquire)};
  }
  // The mix tables with those of source alphas lowest to highest (within
  // 1..254) made; only with HasMixes. The entry of a channel value v is
  // LinearLerpRgb's channel for v (v x 0x010101 toward the stroke by the
  // source alpha x 257).
  const uint8_t* MixTables(uint32_t lowest, uint32_t highest) {
    // Tables, once made, never change: the made run is read without the lock.
    if (lowest >= m_madeFrom.load(std::memory_order_acquire) &&
        highest <= m_madeTo.load(std::memory_order_acquire))
      return m_mixes.get();
    return WidenMixes(lowest, highest);
  }

 private:
  static constexpr uint16_t kUnknownWeight = 0xFFFF;

  const uint8_t* WidenMixes(uint32_t lowest, uint32_t highest);
  void FillMixes(uint32_t srcAlpha);

  const SCommitWeightCurve m_curve;
  const PixelARGB m_stroke;
  std::unique_ptr<uint16_t[]> m_weights;
  std::unique_ptr<uint8_t[]> m_mixes;
  // The source alphas whose tables are made: none until the first run.
  std::atomic<uint32_t> m_madeFrom{256};
  std::atomic<uint32_t> m_madeTo{0};
  std::mutex m_widening;
};
