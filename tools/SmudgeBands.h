#pragma once
#include <cstdint>
#include <initializer_list>

#include "framework/base/Array.h"
#include "framework/base/JobGroup.h"
#include "framework/base/RowBands.h"
#include "tools/base/ScratchCopies.h"

namespace smudge {

// The least rows an area has before its pass is cut into band jobs.
inline constexpr int kLeastBandedRows = 12;

// A band operation of a tool as a job of the job group, which hands it the
// tool and one band record.
template <class Tool, class Job, void (Tool::*Band)(const Job&)>
int BandJob(intptr_t tool, intptr_t job) {
  (reinterpret_cast<Tool*>(tool)->*Band)(*reinterpret_cast<const Job*>(job));
  return 0;
}

// The band jobs a pass over whole's rows is cut into, 0 where it runs on
// the calling thread. Under a mask the first cell that reaches a partly
// protected tile copies the whole tile into the backup map, rows other
// bands would be painting, so a masked pass keeps to the calling thread.
template <class Job>
int BandJobsFor(const Job& whole) {
  const int rows = whole.endRow - whole.firstRow;
  return rows >= kLeastBandedRows && !FillMaskOf(*whole.target) ? SRowBands::JobCount() : 0;
}

// Runs the phases of a pass over whole's rows (firstRow to endRow), each
// phase over every row before the next starts: as band jobs, one record
// each, when the job group takes them and the area is tall enough, else on
// the calling thread (BandJobsFor). 0, or 5 when the band records cannot
// grow.
template <class Job>
int RunInBands(tCArray<Job>& records, const Job& whole, intptr_t tool,
               std::initializer_list<tCJobFunction2> phases) {
  const int rows = whole.endRow - whole.firstRow;
  const int jobs = BandJobsFor(whole);
  if (jobs == 0) {
    for (tCJobFunction2 phase : phases) phase(tool, reinterpret_cast<intptr_t>(&whole));
    return 0;
  }
  const int bands = SRowBands::BandCount(rows, jobs);
  if (records.GetCount() < bands && records.SetSize(bands) != 0) return 5;
  SRowBands::CStarts starts(rows, bands);
  int first = whole.firstRow + starts.Next();
  for (int b = 0; b < bands; ++b) {
    const int end = whole.firstRow + starts.Next();
    records[b] = whole;
    records[b].firstRow = first;
    records[b].endRow = end;
    first = end;
  }
  for (tCJobFunction2 phase : phases) {
    tCJobGroup group;
    for (int b = 0; b < bands; ++b) {
      PostBand(group, phase, tool, reinterpret_cast<intptr_t>(&records[b]));
    }
    group.WaitAll();
  }
  return 0;
}

}  // namespace smudge
