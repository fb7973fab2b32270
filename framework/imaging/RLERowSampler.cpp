/*
 * Blends two rows of a store while decoding each of them forward. Seek must come first, as it sets
 * the row pair that Sample keeps; a step of one column reuses the right-hand values, and another
 * column seeks both rows again.
 */
#include "framework/imaging/RLERowSampler.h"

#include <algorithm>

#include "framework/imaging/FixedPoint.h"

template <class Store, class Value>
Value RLERowSampler<Store, Value>::ReadFrom(CRLECursor* saved) {
  // Both rows share the reader's single cursor, so each row's own is swapped in and saved after
  // the read.
  m_reader->SetCursor(*saved);
  const Value value = m_reader->Read();
  *saved = m_reader->GetCursor();
  return value;
}

template <class Store, class Value>
void RLERowSampler<Store, Value>::SeekRow(int x, int row, CRLECursor* saved, Value* left,
                                          Value* right) {
  const int width = m_reader->GetWidth();
  const int column = std::max(0, std::min(x, width - 1));
  // The result needs no check: a failed seek leaves a cursor that reads 0.
  m_reader->SeekPixel(column, std::max(0, std::min(row, m_reader->GetHeight() - 1)));
  *left = m_reader->Read();
  *right = x >= 0 && x < width - 1 ? m_reader->Read() : *left;
  *saved = m_reader->GetCursor();
}

template <class Store, class Value>
void RLERowSampler<Store, Value>::Seek(int x, int y, int y2) {
  SeekRow(x, y, &m_upper, &m_tl, &m_tr);
  SeekRow(x, y2, &m_lower, &m_bl, &m_br);
  m_x = x;
  m_y = y;
  m_y2 = y2;
}

template <class Store, class Value>
Value RLERowSampler<Store, Value>::Sample(int x, int fx, int fy) {
  // In 64 bits: the column after INT32_MAX does not exist.
  if (int64_t{x} == int64_t{m_x} + 1) {
    m_tl = m_tr;
    m_bl = m_br;
    // At the right edge the last column repeats.
    if (x < m_reader->GetWidth() - 1) {
      m_tr = ReadFrom(&m_upper);
      m_br = ReadFrom(&m_lower);
    }
    m_x = x;
  } else if (x != m_x) {
    // A step back also lands here, since runs are only read forward.
    Seek(x, m_y, m_y2);
  }
  return BilinearEachByte(m_tl, m_tr, m_bl, m_br, static_cast<uint32_t>(fx) & 0xFFu,
                          static_cast<uint32_t>(fy) & 0xFFu);
}

// The template bodies are in this unit, so another store type needs its own instantiation here.
template class RLERowSampler<CRLE, PixelARGB>;
template class RLERowSampler<CRLE8, uint8_t>;
