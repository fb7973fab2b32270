#pragma once
#include <cstdint>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "tools/SmudgeFleck.h"

// The weights a fleck lays along a row of its destination, FleckAmount's
// values all at once: eight cells at a time in AVX2 lanes where the
// processor has them, with the same roundings, else cell by cell.
namespace smudge {

inline constexpr int kFleckAmountSpare = 7;

// The stamp with a border of zeros all round, each position holding its
// own value and its right, lower and lower right neighbours' in 16 bits
// apiece, so that a lane reads all four in one load without testing edges.
class CPaddedStamp {
 public:
  CPaddedStamp() = default;
  explicit CPaddedStamp(const CImNav16& stamp) { Take(stamp); }
  // Holds the stamp's values from now on.
  void Take(const CImNav16& stamp);
  // Holds nothing, its memory given back.
  void Clear() {
    std::vector<uint64_t>().swap(m_values);
    m_width = m_height = 0;
  }
  const uint64_t* Values() const { return m_values.data(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  std::vector<uint64_t> m_values;
  int m_width = 0, m_height = 0;  // the stamp's own
};

// FleckAmount at the destination cells x = first .. first + count - 1 of
// row y, into amounts[0 .. count - 1]. The lanes may fill up to
// kFleckAmountSpare further entries, which the buffer must have.
void FleckAmountsOfRow(const SScatterSizes& sizes, const SFleck& fleck, const CImNav16& stamp,
                       const CPaddedStamp& padded, int y, int first, int count, float* amounts);

// The lanes' part: the cells of the row in whole eights, the count done.
int FleckAmountsAvx2(const SScatterSizes& sizes, const SFleck& fleck, const CPaddedStamp& padded,
                     int y, int first, int count, float* amounts);

}  // namespace smudge
