#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/MemBlock.h"

class CImNav;
class CImNavBase;
class CImNav8;
class tCStream;

// The channels of a 32-bit image as PSD numbers them for these writers:
// 0 alpha, 1 red, 2 green, 3 blue.
inline constexpr int kPsdChannelAlpha = 0;
inline constexpr int kPsdChannelRed = 1;
inline constexpr int kPsdChannelGreen = 2;
inline constexpr int kPsdChannelBlue = 3;

// One channel of a locked image, row by row: one byte of each 32-bit pixel,
// or the bytes of an 8-bit image as they are.
class tCPsdChannelRows {
 public:
  tCPsdChannelRows(const CImNav& nav, int channel);
  explicit tCPsdChannelRows(const CImNav8& nav);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Each row is measured once, on first asking, for the size and the
  // length table alike.
  int PackedRowSize(int y) const;
  // The packed sizes of every row, plus 2 bytes for each row's length.
  int64_t PackedSize() const;

  // The 16-bit packed length of every row, top to bottom.
  int WriteRowLengths(tCStream* stream) const;
  // Every row, packed or raw (one byte per pixel); the row buffer is made
  // once for the channel. 5 when it cannot be, else the stream's code.
  int WriteRows(tCStream* stream, int packed) const;

 private:
  const uint8_t* ByteRow(int y) const;
  const uint32_t* PixelRow(int y) const;

  const CImNavBase& m_nav;
  int m_shift;  // -1 for an 8-bit image
  int m_width;
  int m_height;
  mutable std::vector<int> m_rowSizes;
};

// The most a packed row of that many bytes can take.
int PsdWorstPackedRowSize(int count);
