#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "bench/framework/text/PooledFace.h"
#include "framework/text/widgets/TableWidget.h"

namespace {

// Scrolling a 10,000-row table 400 pixels high by one row, which moves the
// drawn pixels and lays out one new row, beside redrawing every visible
// cell. The counter is how many times faster the scroll is; the scroll
// should take at most a fifth of the redraw (a counter of 5 or more).
void BM_TableScrollOneRow(benchmark::State& state) {
  PooledFace face;
  if (!face.IsReady()) {
    state.SkipWithError("the face cannot be loaded");
    return;
  }
  CTableWidget table;
  table.SetSize(300.0f, 400.0f, 0);
  for (int row = 0; row < 10000; ++row) {
    table.AppendRow(0);
    table.SetCellText(row, 0, tCString(u"Row ") + row, 0);
  }
  TimeBesideFloor(
      state, Timing::kThread, "redraw_over_scroll",
      [&] {
        // Untimed: back to a row where the next step scrolls.
        if (table.GetScrollY() >= 9000 * table.GetRowHeight()) table.SetScrollY(0, 0);
      },
      [&] { table.ScrollDownRow(0); },
      [&] { table.DrawCells({0, 0, table.GetWidth(), table.GetHeight()}); });
}
BENCHMARK(BM_TableScrollOneRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
