#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/ProcessInfo.h"
#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "bench/framework/text/PooledFace.h"
#include "framework/imaging/Image.h"
#include "framework/text/widgets/TableWidget.h"

// One step of a scroll bar's thumb drag over a 10,000-row table 400 pixels
// high: the table scrolled to the thumb's new place on a 400-pixel track
// (which lays out the rows it brings into view) and its view drawn into
// the window's image; beside it a plain copy of the view's pixels, in the
// same run. The counter is how many times faster the copy is; the step
// should take at most three copies. The job group has the workers the
// program would have here, and the clock is the wall's: a step whose work
// spread over job threads, or waited for them, is timed as a painter
// would feel it.

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 300;
constexpr int kHeight = 400;
constexpr int kTrack = 400;
// The thumb moves by this many pixels each step.
constexpr int kStep = 1;

void BM_ScrollBarThumbDragStep(benchmark::State& state) {
  PooledFace face;
  if (!face.IsReady()) {
    state.SkipWithError("the face cannot be loaded");
    return;
  }
  // As many workers as the program would have on this machine.
  const int savedWorkers = ProcessorCount;
  ProcessorCount = platform::AllowedProcessorCount();
  CTableWidget table;
  table.SetVisible(1, 0);
  table.SetSize(static_cast<float>(kWidth), static_cast<float>(kHeight), 0);
  for (int row = 0; row < kRows; ++row) {
    table.AppendRow(0);
    table.SetCellText(row, 0, tCString(u"Row ") + row, 0);
  }
  table.DrawCells({0, 0, kWidth, kHeight});
  CImage window(kWidth, kHeight, 0);
  CImage copy(kWidth, kHeight, 0);
  int thumbY = 0;
  TimeBesideFloor(
      state, Timing::kWall, "step_over_copy",
      [&] {
        // Untimed: back to the track's start after its end.
        thumbY = thumbY + kStep > kTrack ? 0 : thumbY + kStep;
      },
      [&] {
        table.ScrollToTrackPoint(kTrack, 0, tCPoint(0, thumbY), 0);
        table.Draw({0, 0, kWidth, kHeight}, &window, 255);
      },
      [&] {
        uint8_t* from = nullptr;
        uint8_t* to = nullptr;
        if (window.LockAllPixels(&from) || copy.LockAllPixels(&to)) return;
        std::memcpy(to, from, static_cast<size_t>(window.GetPitchElements()) * kHeight * 4);
        copy.UnlockAllPixels();
        window.UnlockAllPixels();
      },
      // A preparation of its own starts the copy's clock at the copy, not
      // at the step's end: the process clock read between them is a call
      // into the system that no copy makes.
      [] {});
  ProcessorCount = savedWorkers;
}
BENCHMARK(BM_ScrollBarThumbDragStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
