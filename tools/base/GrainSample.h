#pragma once
#include <cstdint>

#include "framework/imaging/ImNav.h"

// The paper grain as the fills read it: positions in 16.16 fixed point that
// wrap at the grain image's size, and 8-bit bilinear samples.

// a moved toward b by f / 256, rounded.
inline int GrainStep(int a, int b, int f) {
  return a > b ? a - (((a - b) * f + 127) >> 8) : a + (((b - a) * f + 127) >> 8);
}

// A grain coordinate walked one canvas cell at a time.
class CGrainPhase {
 public:
  // At canvas position p with step d over a grain side of size pixels.
  CGrainPhase(int64_t p, int d, int size)
      : m_step(d), m_wrap(static_cast<int64_t>(size) * 65536) {
    const int64_t start = (p * d) % m_wrap;
    m_value = start < 0 ? start + m_wrap : start;
  }
  void Advance() {
    m_value += m_step;
    while (m_value >= m_wrap) m_value -= m_wrap;
    while (m_value < 0) m_value += m_wrap;
  }
  int Index() const { return static_cast<int>(m_value >> 16); }
  int Fraction() const { return static_cast<int>((m_value & 0xFFFF) >> 8); }

 private:
  int64_t m_value;
  int m_step;
  int64_t m_wrap;
};

// The grain under the two phases, each next row or column wrapping to 0 at
// the image's end.
inline int SampleGrain(const CImNav8& grain, const CGrainPhase& column, const CGrainPhase& row) {
  const int i0 = column.Index();
  const int i1 = i0 == grain.GetWidth() - 1 ? 0 : i0 + 1;
  const int j0 = row.Index();
  const int j1 = j0 == grain.GetHeight() - 1 ? 0 : j0 + 1;
  const uint8_t* r0 = grain.GetRow(j0);
  const uint8_t* r1 = grain.GetRow(j1);
  const int fx = column.Fraction();
  const int upper = GrainStep(r0[i0], r0[i1], fx);
  const int lower = GrainStep(r1[i0], r1[i1], fx);
  return GrainStep(upper, lower, row.Fraction());
}

// A navigator the fills can read: one with pixels.
inline bool IsUsableGrain(const CImNav8* grain) {
  return grain && grain->IsValid() && grain->GetWidth() > 0 && grain->GetHeight() > 0;
}
