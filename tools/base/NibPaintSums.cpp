#include "tools/base/NibPaintSums.h"

#include <algorithm>

namespace {

// False when a depth is beyond the limit or a shine or metallic beyond a
// byte.
bool SumHead(const SPaintSample* samples, CNibPaintSums::SHead* head) {
  CNibPaintSums::SUpTo sum{};
  uint32_t deepest = 0;
  bool bytes = true;
  head->upTo[0] = sum;
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    const SPaintSample& s = samples[i];
    const int32_t alpha = static_cast<int32_t>(s.colour >> 24);
    if (alpha != 0) {
      sum.alpha += alpha;
      sum.red += alpha * static_cast<int32_t>((s.colour >> 16) & 0xFFu);
      sum.green += alpha * static_cast<int32_t>((s.colour >> 8) & 0xFFu);
      sum.blue += alpha * static_cast<int32_t>(s.colour & 0xFFu);
      sum.depth += alpha * static_cast<int32_t>(s.GetDepth());
      sum.value6 += static_cast<int32_t>(s.value6);
      sum.value7 += static_cast<int32_t>(s.value7);
      deepest = std::max(deepest, s.GetDepth());
      bytes = bytes && s.value6 <= 255u && s.value7 <= 255u;
    }
    head->upTo[i + 1] = sum;
  }
  return bytes && deepest <= CNibPaintSums::kDepthLimit;
}

}  // namespace

void CNibPaintSums::Build(const SPaintSample* older, const SPaintSample* newer) {
  const bool olderFits = SumHead(older, &m_older);
  const bool newerFits = SumHead(newer, &m_newer);
  m_ready = olderFits && newerFits;
}
