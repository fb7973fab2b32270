#include "tools/WetMaskAcross.h"

void CWetMaskAcross::Measure(const uint16_t* mask, ptrdiff_t stride, int width, int height,
                             const SWetDepositColumns& columns, int count) {
  m_pitch = (count + 7) & ~7;
  // Eight read from the last row's last column reach 7 past its pitch.
  m_values.resize(static_cast<size_t>(m_pitch) * static_cast<size_t>(height) + 8);
  StepWetMaskAcrossAvx2(mask, stride, width, height, columns, count, m_pitch, m_values.data());
}
