#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "framework/base/RowClaims.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Every claim of one job until none is left.
Ranges ClaimAll(CRowClaims& claims, int job) {
  Ranges out;
  for (int first = 0, end = 0; claims.Claim(job, &first, &end);) out.push_back({first, end});
  return out;
}

TEST(RowClaims, AJobWalksItsShareInPiecesThatEndOnUnitEdges) {
  // The pass starts on an odd row: only its first piece starts off an edge.
  CRowClaims claims(7, 23, 1, 4, 2);
  EXPECT_EQ(ClaimAll(claims, 0), (Ranges{{7, 10}, {10, 14}, {14, 18}, {18, 22}, {22, 23}}));
}

TEST(RowClaims, SharesAreEqualAndStartOnUnitEdges) {
  // 100 rows for four jobs: shares of 25 rows would start on odd rows.
  CRowClaims claims(0, 100, 4, 4, 2);
  const int starts[] = {0, 26, 50, 76};
  for (int job = 0; job < 4; ++job) {
    int first = -1;
    int end = -1;
    ASSERT_TRUE(claims.Claim(job, &first, &end)) << job;
    EXPECT_EQ(first, starts[job]) << job;
    EXPECT_EQ(end, starts[job] + 4) << job;
  }
}

TEST(RowClaims, AJobDoneWithItsShareTakesTheBackHalfOfTheLargestRest) {
  CRowClaims claims(0, 64, 2, 4, 2);
  int first = 0;
  int end = 0;
  ASSERT_TRUE(claims.Claim(0, &first, &end));  // job 0 holds 4..32 back
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(claims.Claim(1, &first, &end));
  EXPECT_EQ((std::pair{first, end}), (std::pair{60, 64})) << "job 1's own share is used up";
  ASSERT_TRUE(claims.Claim(1, &first, &end));
  EXPECT_EQ((std::pair{first, end}), (std::pair{18, 22})) << "the back half of 4..32";
  ASSERT_TRUE(claims.Claim(1, &first, &end));
  EXPECT_EQ((std::pair{first, end}), (std::pair{22, 26})) << "the taken rows are its share now";
  // Job 0 finds its share cut at 18, then halves what job 1 has left.
  EXPECT_EQ(ClaimAll(claims, 0), (Ranges{{4, 8}, {8, 12}, {12, 16}, {16, 18}, {30, 32}, {28, 30},
                                         {26, 28}}));
  EXPECT_FALSE(claims.Claim(1, &first, &end));
}

TEST(RowClaims, OneJobAloneClaimsEveryRowOnceWhateverTheShares) {
  const struct {
    int first;
    int end;
    int jobs;
    int piece;
    int unit;
  } cases[] = {{0, 1080, 8, 4, 2}, {3, 4, 8, 4, 2},  {0, 0, 3, 4, 2},
               {9, 170, 16, 8, 1}, {1, 30, 7, 3, 3}, {0, 5, 30, 1, 1}};
  for (const auto& c : cases) {
    CRowClaims claims(c.first, c.end, c.jobs, c.piece, c.unit);
    std::vector<int> times(static_cast<size_t>(c.end), 0);
    for (const auto& [first, end] : ClaimAll(claims, claims.JobCount() - 1)) {
      ASSERT_LT(first, end);
      if (first != c.first) { EXPECT_EQ(first % c.unit, 0) << first; }
      if (end != c.end) { EXPECT_EQ(end % c.unit, 0) << end; }
      for (int row = first; row < end; ++row) ++times[static_cast<size_t>(row)];
    }
    for (int row = 0; row < c.end; ++row)
      EXPECT_EQ(times[static_cast<size_t>(row)], row >= c.first ? 1 : 0)
          << "row " << row << " of " << c.first << ".." << c.end;
  }
}

TEST(RowClaims, JobsOnThreadsClaimEveryRowOnce) {
  constexpr int kRows = 4000;
  constexpr int kJobs = 8;
  CRowClaims claims(0, kRows, kJobs, 2, 2);
  std::vector<std::atomic<int>> times(kRows);
  std::vector<std::thread> threads;
  // Threads start one after another: the first ones take rows from the
  // shares of jobs not yet started.
  for (int job = 0; job < kJobs; ++job) {
    threads.emplace_back([&, job] {
      for (int first = 0, end = 0; claims.Claim(job, &first, &end);)
        for (int row = first; row < end; ++row) times[static_cast<size_t>(row)]++;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(times[static_cast<size_t>(row)].load(), 1) << row;
}

}  // namespace
