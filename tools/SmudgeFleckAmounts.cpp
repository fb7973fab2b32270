#include "tools/SmudgeFleckAmounts.h"

#include "framework/imaging/ProcessorFeatures.h"

namespace smudge {

void CPaddedStamp::Take(const CImNav16& stamp) {
  m_width = stamp.GetWidth();
  m_height = stamp.GetHeight();
  const int pitch = m_width + 2, rows = m_height + 2;
  // The value at padded position (i, j), 0 on the border and beyond it.
  const auto at = [&](int i, int j) -> uint64_t {
    return i >= 1 && i <= m_width && j >= 1 && j <= m_height ? stamp.GetRow(j - 1)[i - 1] : 0u;
  };
  m_values.assign(static_cast<size_t>(pitch) * rows, 0);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < pitch; ++i) {
      m_values[static_cast<size_t>(j) * pitch + i] =
          at(i, j) | at(i + 1, j) << 16 | at(i, j + 1) << 32 | at(i + 1, j + 1) << 48;
    }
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
