/*
 * Passes a run's cells to ComputeDab one by one, in order.
 */
#include "tools/base/DabRun.h"

#include "tools/base/ToolBase.h"

void CToolBase::ComputeDabRun(const SDabRun& run) {
  // A count of 0 computes nothing; above kCapacity it overruns the arrays.
  for (int i = 0; i < run.count; ++i) {
    ComputeDab(run.cells[i], run.grain[i], run.alongAcross[i], run.widths[i], run.coverage[i]);
  }
}
