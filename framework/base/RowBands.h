#pragma once
#include <algorithm>

#include "framework/base/JobGroup.h"

// How a pass over rows is split into job bands: only with multithreading on
// and two processors or more, into min(8, 2 x processors + 1) jobs of at
// least four rows each.
struct SRowBands {
  // 0 when the pass runs on the calling thread.
  static int JobCount() {
    const int processors = tCJobGroup::GetWorkerCount();
    if (!tCJobGroup::IsMultithreaded() || processors < 2) return 0;
    return std::min(8, 2 * processors + 1);
  }
  static int RowsPerJob(int rows, int jobs) { return std::max(4, rows / (jobs - 1) + 1); }
};

// Posts one band; a band the group cannot take runs here and now, so that
// no rows of a pass are left out.
inline void PostBand(tCJobGroup& group, tCJobFunction2 function, intptr_t target,
                     intptr_t argument) {
  if (group.Post(function, target, argument) != 0) function(target, argument);
}
