#pragma once
#include <algorithm>

#include "framework/base/Array.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"
#include "framework/base/RowBands.h"

// How the render cuts a pass of rows into jobs: with multithreading on, two
// workers or more and at least 12 rows, min(8, 2 x workers + 1) jobs of
// max(4, rows / (jobs - 1) + 1) rows; else one pass on the calling thread.
struct SStickerBands {
  static constexpr int kLeastRows = 12;
  // Planes are drawn as jobs from this many rows on.
  static constexpr int kLeastPlaneRows = 40;

  // 0 when the pass runs on the calling thread.
  static int JobCount(int rows) {
    const int workers = tCJobGroup::GetWorkerCount();
    if (!tCJobGroup::IsMultithreaded() || workers < 2 || rows < kLeastRows) return 0;
    return std::min(8, 2 * workers + 1);
  }
  static int BandRows(int rows, int jobs) { return std::max(4, rows / (jobs - 1) + 1); }
  // The first row of band i. With evenFrom set, every band but the first
  // starts on a row whose image row (row + offset) is even, so that no two
  // bands touch one pixel of a half-size image.
  static int BandStart(int i, int band, int offset, bool even) {
    if (i == 0) return 0;
    const int start = i * band;
    return even ? start - ((start + offset) & 1) : start;
  }

  // Runs one pass of rows as jobs, whose records make(first, end) gives
  // into the list, and waits for them: 0, or 5 when the list cannot grow.
  template <class Record, class Make>
  static int Run(tCArray<Record>& records, int rows, int jobs, int offset, bool even,
                 tCJobFunction2 function, intptr_t target, Make make) {
    if (records.SetSize(jobs) != kResultSuccess) return kResultOutOfMemory;
    // Even starts need even heights, or a band would shrink to nothing.
    const int band = even ? (BandRows(rows, jobs) + 1) & ~1 : BandRows(rows, jobs);
    tCJobGroup group;
    for (int i = 0; i < jobs; ++i) {
      const int first = BandStart(i, band, offset, even);
      if (first >= rows) break;
      records[i] = make(first, std::min(rows, BandStart(i + 1, band, offset, even)));
      PostBand(group, function, target, reinterpret_cast<intptr_t>(&records[i]));
    }
    group.WaitAll();
    return kResultSuccess;
  }
};
