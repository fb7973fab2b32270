#pragma once
#include <cstdint>
#include <vector>

struct tCRandom;

// ValueNoise2D at one set of rows for an x that moves within one lattice
// column (x >> 16 the same), as the bristles' streaks read it step after
// step: the noise down both lattice edges of the column at each row is
// taken once, so that each x costs only the blend across.
class CValueNoiseRows {
 public:
  // The edges of x's lattice column at rows[0..count - 1].
  void Take(const tCRandom* seed, int32_t x, const int32_t* rows, int count);
  // Taken for this seed and x's lattice column (the rows are the caller's).
  bool Holds(const tCRandom* seed, int32_t x) const;
  // ValueNoise2D(seed, x, rows[i]) into values[i] for every row taken; x
  // lies in the column taken.
  void At(int32_t x, int* values) const;

 private:
  std::vector<uint32_t> m_left, m_right;
  uint32_t m_seed = 0;
  uint32_t m_column = 0;
  bool m_taken = false;
};
