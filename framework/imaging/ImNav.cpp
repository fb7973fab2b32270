/*
 * Fills and scans the rectangle of a navigator. The work goes row by row through GetRow, so pixels
 * beside a rectangle narrower than its image stay untouched, and a navigator of size 0 does
 * nothing.
 */
#include "framework/imaging/ImNav.h"

#include <algorithm>
#include <cstring>

#include "framework/imaging/PixelFill.h"

void CImNav::Fill(PixelARGB value) {
  for (int y = 0; y < m_height; ++y) FillPixels(GetRow(y), static_cast<size_t>(m_width), value);
}

void CImNav::SetAlpha(int alpha) {
  // The shift keeps only the low 8 bits of the alpha, so 256 acts as 0.
  const PixelARGB alphaBits = static_cast<uint32_t>(alpha) << 24;
  for (int y = 0; y < m_height; ++y) {
    PixelARGB* row = GetRow(y);
    for (int x = 0; x < m_width; ++x) row[x] = (row[x] & 0x00FFFFFFu) | alphaBits;
  }
}

int CImNav::HasTransparency() const {
  for (int y = 0; y < m_height; ++y) {
    const PixelARGB* row = GetRow(y);
    // Alpha is the top byte, so comparing whole elements tests it alone: 0xFEFFFFFF is below the
    // limit, 0xFF000000 is not.
    if (std::any_of(row, row + m_width, [](PixelARGB p) { return p < 0xFF000000u; })) return 1;
  }
  return 0;
}

void CImNav8::Fill(int value) {
  for (int y = 0; y < m_height; ++y) std::memset(GetRow(y), value & 0xFF, static_cast<size_t>(m_width));
}

void CImNav16::Fill(int value) {
  const auto element = static_cast<uint16_t>(value);
  // A value of two equal bytes, such as 0 or 0xFFFF, goes in as bytes.
  const bool bytes = (element >> 8) == (element & 0xFF);
  for (int y = 0; y < m_height; ++y) {
    if (bytes)
      std::memset(GetRow(y), element & 0xFF, static_cast<size_t>(m_width) * sizeof(uint16_t));
    else
      std::fill_n(GetRow(y), m_width, element);
  }
}
