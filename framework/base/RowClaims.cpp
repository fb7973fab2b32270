/*
 * Hands the rows of a pass to concurrent jobs without a lock: Claim first takes a piece from the
 * front of the job's own share, then turns to the back half of the largest other one. Both edges
 * of a share sit in one atomic word, and a share that still has rows changes only by
 * compare-exchange, so no row is given out twice.
 */
#include "framework/base/RowClaims.h"

#include <algorithm>

#include "framework/base/RowBands.h"

CRowClaims::CRowClaims(int first, int end, int jobs, int piece, int unit)
    : m_jobs(std::clamp(jobs, 1, kMaxJobs)),
      m_unit(std::max(unit, 1)) {
  m_piece = std::max(piece, m_unit);
  first = std::max(first, 0);
  end = std::max(end, first);
  const int rows = end - first;
  int start = first;
  for (int i = 0; i < m_jobs; ++i) {
    const int next =
        i + 1 == m_jobs ? end
                        : std::min(end, AlignUp(first + SRowBands::BandStart(rows, m_jobs, i + 1)));
    m_shares[i].rows.store(Pack(start, std::max(start, next)), std::memory_order_relaxed);
    start = std::max(start, next);
  }
}

bool CRowClaims::Claim(int job, int* first, int* end) {
  if (job < 0 || job >= m_jobs) return false;
  if (TakeFront(job, first, end)) return true;
  for (;;) {
    int victim = -1;
    int largest = 0;
    for (int i = 0; i < m_jobs; ++i) {
      const uint64_t rows = m_shares[i].rows.load(std::memory_order_acquire);
      const int rest = EndOf(rows) - NextOf(rows);
      if (i != job && rest > largest) {
        largest = rest;
        victim = i;
      }
    }
    if (victim < 0) return false;
    // A failed take means the share changed since it was measured, so the search starts again with
    // fresh numbers.
    if (TakeBackHalf(victim, job, first, end)) return true;
  }
}

bool CRowClaims::TakeFront(int job, int* first, int* end) {
  std::atomic<uint64_t>& share = m_shares[job].rows;
  uint64_t rows = share.load(std::memory_order_acquire);
  for (;;) {
    const int next = NextOf(rows);
    const int last = EndOf(rows);
    if (next >= last) return false;
    // The piece is at least one unit, so the rounded edge lies past next: from row 5, piece 8 and
    // unit 2 give 5..12.
    const int taken = std::min(last, AlignDown(next + m_piece));
    if (share.compare_exchange_weak(rows, Pack(taken, last), std::memory_order_acq_rel)) {
      *first = next;
      *end = taken;
      return true;
    }
  }
}

// With piece 8 and unit 2, a rest of 8..40 leaves 8..24 to the victim, returns 24..32 and makes
// 32..40 the job's share.
bool CRowClaims::TakeBackHalf(int victim, int job, int* first, int* end) {
  std::atomic<uint64_t>& share = m_shares[victim].rows;
  uint64_t rows = share.load(std::memory_order_acquire);
  const int next = NextOf(rows);
  const int last = EndOf(rows);
  if (next >= last) return false;
  // A rest too short to halve on unit edges goes whole.
  int middle = AlignUp(next + (last - next) / 2);
  if (middle >= last) middle = next;
  if (!share.compare_exchange_strong(rows, Pack(next, middle), std::memory_order_acq_rel))
    return false;
  // The job's own share is used up, and no other job adds to it: the taken
  // rows after the first piece become its share.
  const int taken = std::min(last, AlignDown(middle + m_piece));
  m_shares[job].rows.store(Pack(taken, last), std::memory_order_release);
  *first = middle;
  *end = taken;
  return true;
}
