// The smudge passes' batches of cell moves, four at a time in SSE4.2 lanes
// (this file alone is built for them) under plain blending.
#include "paint/blend/PaintCellLerpLanes.h"
#include "tools/SmudgeCellRules.h"

namespace smudge {

void CLerpBatch::Flush() {
  int i = 0;
  if (!m_lerp.IsReal()) {
    for (; i + 4 <= m_count; i += 4) {
      const CPaintCell* toward[4] = {&m_toward[i], &m_toward[i + 1], &m_toward[i + 2],
                                     &m_toward[i + 3]};
      paint_cell_lerp::PlainLerpFour(&m_cells[i], toward, &m_amounts[i]);
    }
  }
  for (; i < m_count; ++i) m_lerp(*m_cells[i], m_toward[i], m_amounts[i]);
  if (m_kept && m_kept->on) {
    for (int j = 0; j < m_count; ++j) m_kept->Apply(m_cells[j], m_alphas[j]);
  }
  m_count = 0;
}

}  // namespace smudge
