#include "framework/imaging/CyclicShift.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/NavScaleChecks.h"

namespace {

// Made non-negative; in 64 bits, since -INT_MIN does not fit an int.
int PositiveModulo(int64_t value, int modulus) {
  const int64_t r = value % modulus;
  return static_cast<int>(r < 0 ? r + modulus : r);
}

// Writes source rotated right by b elements into a different row: its last
// b elements first, then its first W - b.
void CopyRotated(uint8_t* to, const uint8_t* from, size_t rowBytes, size_t shiftBytes) {
  std::memcpy(to, from + rowBytes - shiftBytes, shiftBytes);
  std::memcpy(to + shiftBytes, from, rowBytes - shiftBytes);
}

// Rotates one row right by b elements in place, keeping the shorter part
// in the buffer.
void RotateRowInPlace(uint8_t* row, size_t rowBytes, size_t shiftBytes, uint8_t* buffer) {
  if (shiftBytes <= rowBytes / 2) {
    std::memcpy(buffer, row + rowBytes - shiftBytes, shiftBytes);
    std::memmove(row + shiftBytes, row, rowBytes - shiftBytes);
    std::memcpy(row, buffer, shiftBytes);
  } else {
    std::memcpy(buffer, row, rowBytes - shiftBytes);
    std::memmove(row, row + rowBytes - shiftBytes, shiftBytes);
    std::memcpy(row + shiftBytes, buffer, rowBytes - shiftBytes);
  }
}

// Frees the buffers on every path.
struct ScratchMemory {
  uint8_t* row = nullptr;
  bool* done = nullptr;
  ~ScratchMemory() {
    delete[] row;
    delete[] done;
  }
};

}  // namespace

int CyclicShiftNav(CImNavBase* nav, tCPoint offset) {
  if (!IsUsableNav(nav) || IsEmptyNav(*nav)) return kResultBadParameter;
  const int W = nav->GetWidth(), H = nav->GetHeight();
  const int b = PositiveModulo(offset.x, W);
  // New row y is old row (y + s) mod H.
  const int s = PositiveModulo(-int64_t{offset.y}, H);
  if (b == 0 && s == 0) return kResultSuccess;

  const size_t element = static_cast<size_t>(nav->GetBytesPerElement());
  const size_t rowBytes = static_cast<size_t>(W) * element;
  const size_t shiftBytes = static_cast<size_t>(b) * element;
  ScratchMemory scratch;
  scratch.row = new (std::nothrow) uint8_t[rowBytes];
  if (!scratch.row) return kResultOutOfMemory;

  if (s == 0) {
    for (int y = 0; y < H; ++y)
      RotateRowInPlace(nav->GetRowBytesAt(y), rowBytes, shiftBytes, scratch.row);
    return kResultSuccess;
  }

  scratch.done = new (std::nothrow) bool[static_cast<size_t>(s)]();
  if (!scratch.done) return kResultOutOfMemory;
  // Each cycle of the row permutation starts at a row below s; its first
  // row waits in the buffer and is written last.
  for (int start = 0; start < s; ++start) {
    if (scratch.done[start]) continue;
    std::memcpy(scratch.row, nav->GetRowBytesAt(start), rowBytes);
    int y = start;
    for (;;) {
      if (y < s) scratch.done[y] = true;
      const int next = y + s < H ? y + s : y + s - H;
      if (next == start) break;
      CopyRotated(nav->GetRowBytesAt(y), nav->GetRowBytesAt(next), rowBytes, shiftBytes);
      y = next;
    }
    CopyRotated(nav->GetRowBytesAt(y), scratch.row, rowBytes, shiftBytes);
  }
  return kResultSuccess;
}
