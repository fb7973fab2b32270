#include "tools/NibEdges.h"

#include <bit>

void SNibEdges::Take(const SNibProfileSample* profile) {
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    edges[i] = profile[i].first;
    // Alike to the bit: such a run's reads are one value.
    const bool alike =
        i > 0 && std::bit_cast<uint32_t>(edges[i - 1]) == std::bit_cast<uint32_t>(edges[i]);
    alikeFrom[i] = alike ? alikeFrom[i - 1] : static_cast<uint8_t>(i);
  }
}
