#pragma once
#include <algorithm>
#include <cstdint>

#include "framework/base/JobGroup.h"

// How a pass over rows is split into job bands: only with multithreading on
// and two processors or more, into min(8, 2 x processors + 1) jobs of at
// least four rows each.
struct SRowBands {
  static constexpr int kLeastRows = 4;

  // 0 when the pass runs on the calling thread.
  static int JobCount() {
    const int processors = tCJobGroup::GetWorkerCount();
    if (!tCJobGroup::IsMultithreaded() || processors < 2) return 0;
    return std::min(8, 2 * processors + 1);
  }
  // The bands rows are cut into for jobs: one per job, fewer where a band
  // would get under four rows; at least one.
  static int BandCount(int rows, int jobs) {
    return std::clamp(rows / kLeastRows, 1, std::max(1, jobs));
  }
  // The first row of band `index` of `bands`, counted from 0; index = bands
  // gives rows. Neighbouring bands differ by one row at most.
  static int BandStart(int rows, int bands, int index) {
    return static_cast<int>(int64_t{std::max(0, rows)} * index / std::max(1, bands));
  }
  // The first rows of bands 0, 1, ..., bands in turn, as BandStart gives
  // them, from one quotient and remainder for all: a pass that cuts every
  // piece into bands would otherwise pay a division per band.
  class CStarts {
   public:
    CStarts(int rows, int bands)
        : m_bands(std::max(1, bands)),
          m_step(std::max(0, rows) / m_bands),
          m_carry(std::max(0, rows) % m_bands) {}
    // The first row of the next band, starting at band 0.
    int Next() {
      const int start = m_start;
      m_start += m_step;
      m_remainder += m_carry;
      if (m_remainder >= m_bands) {
        m_remainder -= m_bands;
        ++m_start;
      }
      return start;
    }

   private:
    int m_bands, m_step, m_carry;
    int m_start = 0, m_remainder = 0;
  };
  // The height of the tallest band, for walks that step by one height:
  // they make BandCount bands or fewer, never more.
  static int RowsPerJob(int rows, int jobs) {
    const int bands = BandCount(rows, jobs);
    return std::max(kLeastRows, (rows + bands - 1) / bands);
  }
};

// Posts one band; a band the group cannot take runs here and now, so that
// no rows of a pass are left out.
inline void PostBand(tCJobGroup& group, tCJobFunction2 function, intptr_t target,
                     intptr_t argument) {
  if (group.Post(function, target, argument) != 0) function(target, argument);
}

// Runs work(first, last) over the rows [0, rows) cut into `bands` bands as
// BandStart gives them, on the job group's workers, or at once on the
// calling thread for a single band. Each band's work must touch only what
// no other band does, or read only.
template <class Work>
void RunInBands(int rows, int bands, Work&& work) {
  if (bands <= 1) {
    work(0, rows);
    return;
  }
  struct SBands {
    Work& work;
    int rows;
    int bands;
  } all{work, rows, bands};
  tCJobGroup group;
  for (int band = 0; band < bands; ++band) {
    PostBand(
        group,
        [](intptr_t target, intptr_t index) {
          auto& of = *reinterpret_cast<SBands*>(target);
          const int i = static_cast<int>(index);
          of.work(SRowBands::BandStart(of.rows, of.bands, i),
                  SRowBands::BandStart(of.rows, of.bands, i + 1));
          return 0;
        },
        reinterpret_cast<intptr_t>(&all), band);
  }
  group.WaitAll();
}
