#pragma once
#include <cstdint>

struct tCRandom;

// ValueNoise2D at one x for many y, as the bristles across one nib line
// read it: the two column hashes and the weight across are taken once, so
// that each y costs only its two row factors.
class CValueNoiseColumn {
 public:
  CValueNoiseColumn(const tCRandom* seed, int32_t x);

  int At(int32_t y) const;

 private:
  uint32_t m_left;
  uint32_t m_right;
  uint32_t m_weight;
};
