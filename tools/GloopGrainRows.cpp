/*
 * Caches grain rows on demand in one buffer, starting afresh when the grain's address, first row
 * or size differs.
 */
#include "tools/GloopGrainRows.h"

#include <algorithm>

void CGloopGrainRows::Forget() { m_grain = nullptr; }

bool CGloopGrainRows::Holds(const CImNav8& grain) const {
  return m_grain == &grain && m_firstRow == grain.GetRow(0) && m_width == grain.GetWidth() &&
         m_height == grain.GetHeight();
}

void CGloopGrainRows::Need(const CImNav8& grain, int y) {
  if (!Holds(grain)) {
    m_grain = &grain;
    m_firstRow = grain.GetRow(0);
    m_width = grain.GetWidth();
    m_height = grain.GetHeight();
    m_pixels.resize(static_cast<size_t>(m_width + kWrapped) * m_height);
    // The resize may leave old pixels behind; clearing these flags is what makes them stale.
    m_copied.assign(static_cast<size_t>(m_height), 0);
    m_copiedRows = 0;
  }
  if (m_copied[y]) return;
  const uint8_t* pixels = grain.GetRow(y);
  uint8_t* into = m_pixels.data() + static_cast<size_t>(m_width + kWrapped) * y;
  std::copy(pixels, pixels + m_width, into);
  // Reads back values just written, so a width of 3 still wraps: into[6] takes into[3], itself
  // into[0].
  for (int i = 0; i < kWrapped; ++i) into[m_width + i] = into[i];
  m_copied[y] = 1;
  ++m_copiedRows;
}
