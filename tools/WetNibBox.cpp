#include "tools/WetNibBox.h"

#include <algorithm>

#include "framework/imaging/ImNav.h"
#include "tools/base/CellRounding.h"

float SWetNibBox::NibX(int cx) const {
  return static_cast<float>(O) * static_cast<float>(cx - V) / static_cast<float>(N) +
         static_cast<float>(kCentre - nibBox.left);
}

float SWetNibBox::NibY(int cy) const {
  return static_cast<float>(O) * static_cast<float>(cy - U) / static_cast<float>(N) +
         static_cast<float>(kCentre - nibBox.top);
}

SWetNibBox MeasureWetNibBox(float nibSize, float x, float y, int width, int height) {
  SWetNibBox g;
  g.x = x;
  g.y = y;
  g.nibSize = nibSize;
  g.half = nibSize / 2.0f;
  g.N = std::max(10, RoundCellValue(nibSize) + 2);
  g.O = std::min(SWetNibBox::kMostScaled, g.N);
  g.ratio = static_cast<float>(g.O) / static_cast<float>(g.N);
  g.V = RoundCellValue(x);
  g.U = RoundCellValue(y);
  g.l = g.N / 2;
  const int left = g.V - (g.N >> 1), top = g.U - (g.N >> 1);
  g.box = {std::max(left, 0), std::max(top, 0), std::min(left + g.N, width),
           std::min(top + g.N, height)};
  const int corner = SWetNibBox::kCentre - (g.NibSide() >> 1);
  g.nibBox = {corner, corner, corner + g.NibSide(), corner + g.NibSide()};
  return g;
}

void NormaliseWetnessMask(CImNav16& mask) {
  if (mask.GetWidth() <= 0) return;
  uint32_t top = 0;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    const uint16_t* row = mask.GetRow(y);
    top = std::max<uint32_t>(top, *std::max_element(row, row + mask.GetWidth()));
  }
  if (top == 0 || top >= 65535u) return;
  // value * 65535 / top by a multiply with the reciprocal, set right by
  // one where its rounding missed: a division per cell costs more.
  const uint64_t reciprocal = (uint64_t{1} << 32) / top;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    uint16_t* row = mask.GetRow(y);
    for (int x = 0; x < mask.GetWidth(); ++x) {
      const uint32_t scaled = row[x] * 65535u;
      uint32_t q = static_cast<uint32_t>((scaled * reciprocal) >> 32);
      if ((q + 1) * top <= scaled) ++q;
      row[x] = static_cast<uint16_t>(q);
    }
  }
}

CWetMaskSpans::CWetMaskSpans(const CImNav16& mask, uint32_t least)
    : m_rows(std::min(mask.GetHeight(), SWetNibBox::kImageSide)) {
  const int width = mask.GetWidth();
  for (int y = 0; y < m_rows; ++y) {
    const uint16_t* row = mask.GetRow(y);
    int first = 0, last = width - 1;
    while (first < width && row[first] < least) ++first;
    while (last > first && row[last] < least) --last;
    m_first[y] = first;
    m_last[y] = first < width ? last : -1;
  }
}

void CWetMaskSpans::RowsSpan(int iy, bool withBelow, int* first, int* last) const {
  *first = m_first[iy];
  *last = m_last[iy];
  if (withBelow && iy + 1 < m_rows && m_first[iy + 1] <= m_last[iy + 1]) {
    if (*first > *last) {
      *first = m_first[iy + 1];
      *last = m_last[iy + 1];
    } else {
      *first = std::min(*first, m_first[iy + 1]);
      *last = std::max(*last, m_last[iy + 1]);
    }
  }
}
