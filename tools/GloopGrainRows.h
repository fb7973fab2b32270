#pragma once
#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"

// The grain rows a stroke's gloop stamps read, each followed by its first
// eight values again, wrapping, so that a value and the ones after it can
// be read together. A row is copied the first time a stamp of the stroke
// needs it rather than by every stamp: the grain stays as it is while a
// stroke is drawn.
class CGloopGrainRows {
 public:
  static constexpr int kWrapped = 8;

  // Forgets every row: the next stroke may meet other grain.
  void Forget();
  // Row y of grain copied, unless it was since the last Forget.
  void Need(const CImNav8& grain, int y);
  // Every row of grain was copied since the last Forget: a stamp needs no
  // more of them.
  bool HoldsEvery(const CImNav8& grain) const { return Holds(grain) && m_copiedRows == m_height; }
  // Row y as copied: Need(grain, y) came first.
  const uint8_t* Row(int y) const {
    return m_pixels.data() + static_cast<size_t>(m_width + kWrapped) * y;
  }

 private:
  bool Holds(const CImNav8& grain) const;

  const CImNav8* m_grain = nullptr;
  const uint8_t* m_firstRow = nullptr;
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_pixels;
  std::vector<uint8_t> m_copied;
  int m_copiedRows = 0;
};
