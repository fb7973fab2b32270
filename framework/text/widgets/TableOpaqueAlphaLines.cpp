/*
 * Fills the ground of the gathered lines and composes their inks in one call, then empties the
 * batch.
 */
#include "framework/text/widgets/TableOpaqueAlphaLines.h"

#include "framework/text/widgets/TablePixels.h"

void CTableOpaqueAlphaLines::Flush() {
  if (m_lineCount == 0) return;
  FillAndComposeAlphaLinesOverOpaque(m_fillFrom, m_fillCount, m_inks, m_inkCount, m_colour,
                                     m_ground, m_opacity);
  m_fillCount = 0;
  m_lineCount = 0;
  m_inkCount = 0;
}
