#pragma once
#include <atomic>
#include <cstdint>

// The rows of a banded pass, taken by its jobs as they go, so that a job
// that wakes late or is pre-empted leaves its rows to the others instead of
// holding up the pass. Every job starts with an equal share and takes rows
// from its front a piece at a time, walking them in order; a job whose
// share is used up takes the back half of the largest rest of another share,
// which becomes its own share, to be split again in turn.
//
// Every edge between two claims, but the pass's first row, is a multiple
// of the unit counted from row 0, so the rows 2k and 2k + 1 of a unit of 2
// always go to one job together. Rows are 0 or more.
class CRowClaims {
 public:
  static constexpr int kMaxJobs = 16;

  // Rows first..end (exclusive) in shares for jobs 0..jobs - 1 (at most
  // kMaxJobs), claimed piece rows at a time (piece at least unit).
  CRowClaims(int first, int end, int jobs, int piece, int unit);
  CRowClaims(const CRowClaims&) = delete;
  CRowClaims& operator=(const CRowClaims&) = delete;

  int JobCount() const { return m_jobs; }
  // The next rows for the job, first..end (exclusive): from its own share,
  // else taken from another's; false when every row is claimed.
  bool Claim(int job, int* first, int* end);

 private:
  bool TakeFront(int job, int* first, int* end);
  bool TakeBackHalf(int victim, int job, int* first, int* end);
  int AlignUp(int row) const { return (row + m_unit - 1) / m_unit * m_unit; }
  int AlignDown(int row) const { return row / m_unit * m_unit; }

  // Each share is its rows next..end, one word, so that a claim is one
  // exchange; a cache line each, so that jobs do not slow one another.
  struct alignas(64) SShare {
    std::atomic<uint64_t> rows{0};
  };
  static uint64_t Pack(int next, int end) {
    return static_cast<uint64_t>(static_cast<uint32_t>(next)) << 32 | static_cast<uint32_t>(end);
  }
  static int NextOf(uint64_t rows) { return static_cast<int>(rows >> 32); }
  static int EndOf(uint64_t rows) { return static_cast<int>(rows & 0xFFFFFFFFu); }

  SShare m_shares[kMaxJobs];
  int m_jobs;
  int m_piece;
  int m_unit;
};
