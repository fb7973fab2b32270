#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/RowBands.h"

namespace {

struct SCutCase {
  int rows;
  int jobs;
  int bands;      // bands of the cut
  int shortest;   // rows of the shortest band
  int tallest;    // rows of the tallest band, also the step of a walk
  int walkBands;  // bands a walk by that step makes
};

// 598 rows on 8 jobs are the dissolve of an 800 x 600 pane, which bands of
// rows / (jobs - 1) + 1 rows would cover in 7.
const SCutCase kCutCases[] = {
    {598, 8, 8, 74, 75, 8}, {100, 8, 8, 12, 13, 8}, {41, 8, 8, 5, 6, 7}, {32, 8, 8, 4, 4, 8},
    {20, 8, 5, 4, 4, 5},    {10, 8, 2, 5, 5, 2},    {12, 5, 3, 4, 4, 3}, {1000, 5, 5, 200, 200, 5},
    {7, 5, 1, 7, 7, 1},     {3, 8, 1, 3, 3, 1},     {0, 5, 1, 0, 0, 0},
};

TEST(RowBandsTest, TheCutMakesOneBandPerJobOfBalancedHeights) {
  for (const SCutCase& c : kCutCases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.jobs << " jobs");
    const int bands = SRowBands::BandCount(c.rows, c.jobs);
    EXPECT_EQ(bands, c.bands);
    EXPECT_EQ(SRowBands::BandStart(c.rows, bands, 0), 0);
    EXPECT_EQ(SRowBands::BandStart(c.rows, bands, bands), c.rows);
    int shortest = c.rows;
    int tallest = 0;
    for (int i = 0; i < bands; ++i) {
      const int height =
          SRowBands::BandStart(c.rows, bands, i + 1) - SRowBands::BandStart(c.rows, bands, i);
      shortest = std::min(shortest, height);
      tallest = std::max(tallest, height);
    }
    EXPECT_EQ(shortest, c.shortest);
    EXPECT_EQ(tallest, c.tallest);
  }
}

// The stepped starts must be the divided ones at every band, through
// remainders that carry on many bands or none, and rows that fill no band.
TEST(RowBandsTest, SteppedStartsAreTheDividedOnes) {
  const int rowCounts[] = {0, 1, 3, 7, 8, 9, 41, 63, 64, 65, 598, 1000, 100003};
  for (const int rows : rowCounts) {
    for (int bands = 1; bands <= 17; ++bands) {
      SCOPED_TRACE(testing::Message() << rows << " rows, " << bands << " bands");
      SRowBands::CStarts starts(rows, bands);
      for (int b = 0; b <= bands; ++b)
        ASSERT_EQ(starts.Next(), SRowBands::BandStart(rows, bands, b));
    }
  }
}

TEST(RowBandsTest, AWalkByTheTallestBandCoversEveryRowInNoMoreBands) {
  for (const SCutCase& c : kCutCases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.jobs << " jobs");
    const int step = SRowBands::RowsPerJob(c.rows, c.jobs);
    EXPECT_EQ(step, std::max(SRowBands::kLeastRows, c.tallest));
    int walked = 0;
    int covered = 0;
    for (int first = 0; first < c.rows; first += step, ++walked)
      covered += std::min(step, c.rows - first);
    EXPECT_EQ(walked, c.walkBands);
    EXPECT_EQ(covered, c.rows);
  }
}

TEST(RowBandsTest, JobsOnlyWithMultithreadingAndTwoProcessors) {
  const int savedProcessors = ProcessorCount;
  const int savedMultithreading = MultithreadingEnabled;
  struct {
    int multithreading, processors, jobs;
  } const cases[] = {{1, 1, 0}, {1, 2, 5}, {1, 3, 7}, {1, 4, 8}, {1, 15, 8}, {0, 15, 0}};
  for (const auto& c : cases) {
    MultithreadingEnabled = c.multithreading;
    ProcessorCount = c.processors;
    EXPECT_EQ(SRowBands::JobCount(), c.jobs) << c.processors << " processors";
  }
  ProcessorCount = savedProcessors;
  MultithreadingEnabled = savedMultithreading;
}

}  // namespace
