/*
 * Visits the cells of a grid in scrambled order: Reset sizes the bit fields and restarts the
 * register, and Next steps it until a state names a cell inside.
 */
#include "framework/base/CellSequence.h"

#include "framework/base/Result.h"

namespace {

constexpr uint32_t kFeedback = 0x3B3A54u;

}  // namespace

void SCellSequence::Reset(int32_t columnCount, int32_t rowCount) {
  columns = columnCount;
  rows = rowCount;
  bits = 0;
  for (uint32_t rest = static_cast<uint32_t>(columnCount); rest != 0; rest >>= 1) ++bits;
  mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
  state = 1;
}

int SCellSequence::Next(int32_t* x, int32_t* y) {
  do {
    // From state 1, 0x3B3A55 shifted right gives 0x1D9D2A.
    if (state & 1u) state ^= kFeedback;
    state >>= 1;
    *x = static_cast<int32_t>(state & mask);
    *y = bits >= 32 ? 0 : static_cast<int32_t>(state >> bits);
  } while ((*x >= columns || *y >= rows) && state != 1);
  return state == 1 ? kResultCompleted : kResultSuccess;
}
