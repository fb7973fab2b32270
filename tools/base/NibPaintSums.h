#pragma once
#include <cstdint>

#include "tools/base/StrokeInputState.h"

// Running sums of both heads' paint over their samples, taken once per
// piece before its rows are filled, so that the averaging nib sampler adds
// the whole samples of a span in one step. Every term of those sums is an
// exact multiple of 2^-24 far below 2^53 in double precision, so the sums
// are exact in any order and give what adding sample by sample gives; the
// depth is the one quantity that could outgrow that, hence the limit.
class CNibPaintSums {
 public:
  static constexpr uint32_t kDepthLimit = 8191;

  // The paint quantities of samples 0..i-1 of one head; a sample without
  // paint adds nothing, not even its shine and metallic.
  struct SUpTo {
    int32_t alpha, red, green, blue, depth, value6, value7;
  };
  struct SHead {
    SUpTo upTo[SStrokeInputState::kPaintSamples + 1];
  };

  // Ready only while every sample's depth is within the limit.
  void Build(const SPaintSample* older, const SPaintSample* newer);
  void Drop() { m_ready = false; }
  bool Ready() const { return m_ready; }
  const SHead& Older() const { return m_older; }
  const SHead& Newer() const { return m_newer; }

 private:
  SHead m_older{};
  SHead m_newer{};
  bool m_ready = false;
};
