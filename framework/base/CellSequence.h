#pragma once
#include <cstdint>

// A scrambled visiting order of the cells of a grid: a 21-bit shift
// register runs through every state from 1 to 2^21 - 1 once before it comes
// back to 1, and each state names the cell (state & mask, state >> bits).
// States naming cells outside the grid are passed over, so every cell whose
// y * 2^bits + x lies in that range comes exactly once; cell (0, 0) never
// does.
struct SCellSequence {
  int32_t columns = 0;
  int32_t rows = 0;
  uint32_t state = 1;
  int32_t bits = 0;
  uint32_t mask = 0;

  SCellSequence() = default;
  SCellSequence(int32_t columnCount, int32_t rowCount) { Reset(columnCount, rowCount); }

  // bits: the binary digits of the column count (0 for 0).
  void Reset(int32_t columnCount, int32_t rowCount);
  // The next cell; 3 when the register is back at its start (the sequence
  // is exhausted, the cell of that state still reported), else 0.
  int Next(int32_t* x, int32_t* y);
};
