#include "tools/SmudgeFleckAmounts.h"

#include "framework/imaging/ProcessorFeatures.h"

namespace smudge {

void CPaddedStamp::Take(const CImNav16& stamp) {
  m_width = stamp.GetWidth();
  m_height = stamp.GetHeight();
  m_values.assign(static_cast<size_t>(m_width + 2) * (m_height + 2), 0);
  for (int j = 0; j < m_height; ++j) {
    const uint16_t* row = stamp.GetRow(j);
    int32_t* padded = &m_values[static_cast<size_t>(j + 1) * (m_width + 2) + 1];
    for (int i = 0; i < m_width; ++i) padded[i] = row[i];
  }
}

void FleckAmountsOfRow(const SScatterSizes& sizes, const SFleck& fleck, const CImNav16& stamp,
                       const CPaddedStamp& padded, int y, int first, int count, float* amounts) {
  static const bool avx2 = ProcessorHasAvx2();
  // A row's last few cells go through the lanes too, in a whole eight.
  const int whole = (count + kFleckAmountSpare) & ~kFleckAmountSpare;
  const int done = avx2 ? FleckAmountsAvx2(sizes, fleck, padded, y, first, whole, amounts) : 0;
  for (int i = done; i < count; ++i) amounts[i] = FleckAmount(sizes, fleck, stamp, first + i, y);
}

}  // namespace smudge
