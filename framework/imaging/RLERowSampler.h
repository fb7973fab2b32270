#pragma once
#include <cstdint>

#include "framework/imaging/PixelARGB.h"
#include "framework/imaging/RLE.h"
#include "framework/imaging/RLE8.h"
#include "framework/imaging/RLECoding.h"

// Bilinear sampling of two rows of a run-length store without expanding it.
// The sampler keeps a cursor per row and the four values around the current
// column, so walking a row pair left to right reads every value once; only
// a jump starts again from the row table. Positions outside the store take
// the nearest edge value.
template <class Store, class Value>
class RLERowSampler {
 public:
  explicit RLERowSampler(Store* reader) : m_reader(reader) {}

  // Places the sampler at column x of rows y (upper) and y2 (lower).
  void Seek(int x, int y, int y2);
  // The value between columns x and x + 1 of the two rows, fx and fy being
  // the 8-bit weights toward the right and the lower row.
  Value Sample(int x, int fx, int fy);

 private:
  Value ReadFrom(CRLECursor* saved);
  void SeekRow(int x, int row, CRLECursor* saved, Value* left, Value* right);

  Store* m_reader;
  CRLECursor m_upper;
  CRLECursor m_lower;
  int m_x = 0;
  int m_y = 0;
  int m_y2 = 0;
  Value m_tl = 0;
  Value m_tr = 0;
  Value m_bl = 0;
  Value m_br = 0;
};

extern template class RLERowSampler<CRLE, PixelARGB>;
extern template class RLERowSampler<CRLE8, uint8_t>;

using CRLERowSampler = RLERowSampler<CRLE, PixelARGB>;
using CRLE8RowSampler = RLERowSampler<CRLE8, uint8_t>;
