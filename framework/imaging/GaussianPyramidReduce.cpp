/*
 * Halves an image with a separable five-tap filter in integer sums. ReduceRect checks and clips,
 * then goes down the target rows: FilterRow filters source rows horizontally into a ring of five
 * work rows, and CombineRows weights those vertically into one target row. A source row's slot is
 * its number modulo 5, so the two rows added per step overwrite the two no longer needed, and
 * target rows have to be made from top to bottom. For 32-bit pixels both passes follow the rule of
 * FillTransparentTaps, with short cuts for columns whose alphas are all zero or all non-zero.
 */
#include <algorithm>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/imaging/GaussianPyramid.h"
#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"

namespace {

// Bytes one target column takes in a ring row of the work image.
int FilteredColumnBytes(int bitsPerElement) {
  // The horizontal weights add up to 257, so an 8-bit sum reaches at most 255 x 257 = 65535 and
  // just fits 16 bits, while a 16-bit sum reaches 65535 x 257 and needs 32.
  return bitsPerElement == 8 ? 2 : bitsPerElement == 16 ? 4 : 8;
}

// The weights of both passes multiply to 257 x 256: a 16-bit level's sum
// divided by it is the value again, so no sum leaves its channel's range.
constexpr uint64_t kWideWeightSum = 257u * 256u;

// Ring rows are packed into the work image's rows, which need not be
// aligned for the sums they hold.
template <class Sum>
Sum LoadSum(const uint8_t* row, size_t index) {
  Sum sum;
  std::memcpy(&sum, row + index * sizeof(Sum), sizeof(Sum));
  return sum;
}

template <class Sum>
void StoreSum(uint8_t* row, size_t index, Sum sum) {
  std::memcpy(row + index * sizeof(Sum), &sum, sizeof(Sum));
}

uint8_t* RingRow(const CImNavBase& work, int sourceRow) {
  // The remainder of a negative number is negative or zero in C++, so 5 is added: row -2 gives -2,
  // then slot 3. Five consecutive rows fall into five different slots.
  return work.GetRowBytesAt(((sourceRow % 5) + 5) % 5);
}

// The five taps of one horizontal step: source pixels 2x - 2 .. 2x + 2 of
// the row, transparent black outside it.
void ReadPixelTaps(const uint32_t* row, int width, int x, uint32_t taps[5][4]) {
  for (int i = 0; i < 5; ++i) {
    const int column = 2 * x - 2 + i;
    const uint32_t pixel = column >= 0 && column < width ? row[column] : 0u;
    taps[i][0] = pixel >> 24;
    taps[i][1] = (pixel >> 16) & 0xFFu;
    taps[i][2] = (pixel >> 8) & 0xFFu;
    taps[i][3] = pixel & 0xFFu;
  }
}

template <class Value>
uint32_t WeightedSum(const Value* row, int width, int x, const int weights[5]) {
  uint32_t sum = 0;
  for (int i = 0; i < 5; ++i) {
    const int column = 2 * x - 2 + i;
    // A tap outside the row adds nothing and the sum is not rescaled, so borders fade: with
    // weights 0, 64, 129, 64, 0 the first column of a flat row gets 193 of 257 parts.
    if (column >= 0 && column < width) sum += static_cast<uint32_t>(weights[i]) * row[column];
  }
  return sum;
}

// The horizontal pass of one 32-bit column from its five taps.
void FilterTaps(uint32_t taps[5][4], const int weights[5], uint8_t* into, int x) {
  // Filling comes before weighting, or the stored colour of fully transparent pixels would bleed
  // into the sums.
  CGaussianPyramid::FillTransparentTaps(taps);
  for (int c = 0; c < 4; ++c) {
    uint32_t sum = 0;
    for (int i = 0; i < 5; ++i) sum += static_cast<uint32_t>(weights[i]) * taps[i][c];
    StoreSum(into, 4 * static_cast<size_t>(x) + c, static_cast<uint16_t>(sum));
  }
}

// The columns whose five taps lie inside the row.
void FilterInner8(const uint8_t* row, const int weights[5], int first, int end, uint8_t* into) {
  const uint32_t w0 = weights[0], w1 = weights[1], w2 = weights[2], w3 = weights[3],
                 w4 = weights[4];
  for (int x = first; x < end; ++x) {
    // Reads columns 2x - 2 to 2x + 2 unchecked, so the caller must keep x from 1 to (width - 3) /
    // 2.
    const uint8_t* t = row + 2 * x - 2;
    StoreSum(into, x,
             static_cast<uint16_t>(w0 * t[0] + w1 * t[1] + w2 * t[2] + w3 * t[3] + w4 * t[4]));
  }
}

void FilterInner32(const uint32_t* row, int width, const int weights[5], int first, int end,
                   uint8_t* into) {
  for (int x = first; x < end; ++x) {
    const uint32_t* t = row + 2 * x - 2;
    // Five taps of non-zero alpha pass the transparency rule unchanged, so
    // two channels can share one 32-bit sum: the weights add up to 257 and
    // no 16-bit half overflows into the other.
    if ((t[0] >> 24) && (t[1] >> 24) && (t[2] >> 24) && (t[3] >> 24) && (t[4] >> 24)) {
      uint32_t redBlue = 0;
      uint32_t alphaGreen = 0;
      for (int i = 0; i < 5; ++i) {
        const uint32_t w = static_cast<uint32_t>(weights[i]);
        redBlue += w * (t[i] & 0x00FF00FFu);
        alphaGreen += w * ((t[i] >> 8) & 0x00FF00FFu);
      }
      // Alpha goes to the lowest 16 bits, then red, green and blue, which on a little-endian
      // machine is the order FilterTaps stores. CombineRows loads the column as one 64-bit word
      // and relies on it.
      const uint64_t packed = uint64_t{alphaGreen >> 16} | uint64_t{redBlue >> 16} << 16 |
                              uint64_t{alphaGreen & 0xFFFFu} << 32 |
                              uint64_t{redBlue & 0xFFFFu} << 48;
      StoreSum(into, static_cast<size_t>(x), packed);
      continue;
    }
    // Five clear taps clear every channel.
    if (!((t[0] | t[1] | t[2] | t[3] | t[4]) >> 24)) {
      StoreSum(into, static_cast<size_t>(x), uint64_t{0});
      continue;
    }
    uint32_t taps[5][4];
    ReadPixelTaps(row, width, x, taps);
    FilterTaps(taps, weights, into, x);
  }
}

}  // namespace

void CGaussianPyramid::FillTransparentTaps(uint32_t taps[5][4]) {
  int clear = 0;
  uint64_t weightSum = 0;
  uint64_t colourSums[4] = {};
  for (int i = 0; i < 5; ++i) {
    const uint32_t alpha = taps[i][0];
    if (alpha == 0) ++clear;
    if (alpha < 8) continue;
    weightSum += alpha >> 3;
    for (int c = 1; c < 4; ++c) colourSums[c] += uint64_t{alpha >> 3} * taps[i][c];
  }
  if (clear == 0) return;
  if (clear == 5) {
    std::memset(taps, 0, sizeof(uint32_t) * 5 * 4);
    return;
  }
  // Some taps are clear and the others have alphas from 1 to 7: there is no colour to average, and
  // the division below would be by zero.
  if (weightSum == 0) return;
  for (int i = 0; i < 5; ++i) {
    if (taps[i][0] != 0) continue;
    // Only colour is filled; alpha stays 0. With alphas 80, 160, 0, 0, 0 and reds 100 and 40 in
    // the first two, the weights are 10 and 20, so the clear taps get red (1000 + 800) / 30 = 60.
    for (int c = 1; c < 4; ++c) taps[i][c] = static_cast<uint32_t>(colourSums[c] / weightSum);
  }
}

void CGaussianPyramid::FilterRow(const CImNavBase& source, int row, int first, int end,
                                 uint8_t* into) const {
  const int bits = source.GetBytesPerElement() * 8;
  const int columnBytes = FilteredColumnBytes(bits);
  // Rows above and below the image are written as zeros rather than skipped, since the slot may
  // still hold the sums of an earlier row.
  if (row < 0 || row >= source.GetHeight()) {
    std::memset(into + static_cast<size_t>(first) * columnBytes, 0,
                static_cast<size_t>(end - first) * columnBytes);
    return;
  }
  const uint8_t* bytes = source.GetRowBytesAt(row);
  const int width = source.GetWidth();
  // Columns whose five taps all lie inside the row take no bounds checks.
  const int innerFirst = std::clamp(1, first, end);
  // The last inner column has 2x + 2 <= width - 1: a whole row 7 wide has inner columns 1 and 2,
  // so the end is 3. In narrow images the clamps leave the range empty and every column goes to
  // edge.
  const int innerEnd = std::clamp((width - 3) / 2 + 1, innerFirst, end);
  const auto edge = [&](int x) {
    if (bits == 8) {
      StoreSum(into, x, static_cast<uint16_t>(WeightedSum(bytes, width, x, m_horizontal)));
    } else if (bits == 16) {
      StoreSum(into, x,
               WeightedSum(reinterpret_cast<const uint16_t*>(bytes), width, x, m_horizontal));
    } else {
      uint32_t taps[5][4];
      ReadPixelTaps(reinterpret_cast<const uint32_t*>(bytes), width, x, taps);
      FilterTaps(taps, m_horizontal, into, x);
    }
  };
  for (int x = first; x < innerFirst; ++x) edge(x);
  if (bits == 8)
    FilterInner8(bytes, m_horizontal, innerFirst, innerEnd, into);
  else if (bits == 16)
    for (int x = innerFirst; x < innerEnd; ++x) edge(x);
  else
    FilterInner32(reinterpret_cast<const uint32_t*>(bytes), width, m_horizontal, innerFirst,
                  innerEnd, into);
  for (int x = innerEnd; x < end; ++x) edge(x);
}

void CGaussianPyramid::CombineRows(const CImNavBase& work, int y, int first, int end,
                                   CImNavBase& target) const {
  const int bits = target.GetBytesPerElement() * 8;
  const uint8_t* rows[5];
  for (int i = 0; i < 5; ++i) rows[i] = RingRow(work, 2 * y - 2 + i);
  uint8_t* out = target.GetRowBytesAt(y);
  if (bits == 8) {
    // Four weights adding up to 256 cover rows 2y - 2 to 2y + 1. A flat value of 100 arrives as
    // 25700, gives 25700 x 256 = 6579200, and the shift by 16 brings back 100.
    const uint32_t v0 = m_vertical8[0], v1 = m_vertical8[1], v2 = m_vertical8[2],
                   v3 = m_vertical8[3];
    for (int x = first; x < end; ++x) {
      const uint32_t sum = v0 * LoadSum<uint16_t>(rows[0], x) + v1 * LoadSum<uint16_t>(rows[1], x) +
                           v2 * LoadSum<uint16_t>(rows[2], x) + v3 * LoadSum<uint16_t>(rows[3], x);
      out[x] = static_cast<uint8_t>(sum >> 16);
    }
    return;
  }
  for (int x = first; x < end; ++x) {
    if (bits == 16) {
      // The largest sum, 65535 x 257 x 256 = 4311678720, is just beyond 32 bits.
      uint64_t sum = 0;
      for (int i = 0; i < 5; ++i) {
        sum += uint64_t{static_cast<uint32_t>(m_vertical[i])} * LoadSum<uint32_t>(rows[i], x);
      }
      reinterpret_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(sum / kWideWeightSum);
      continue;
    }
    uint64_t sums[5];
    for (int i = 0; i < 5; ++i) sums[i] = LoadSum<uint64_t>(rows[i], static_cast<size_t>(x));
    // Five non-zero alpha sums pass the transparency rule unchanged: the
    // channels pair up in 32-bit halves, which hold 65535 x 256.
    if ((sums[0] & 0xFFFFu) && (sums[1] & 0xFFFFu) && (sums[2] & 0xFFFFu) && (sums[3] & 0xFFFFu) &&
        (sums[4] & 0xFFFFu)) {
      uint64_t alphaGreen = 0;
      uint64_t redBlue = 0;
      for (int i = 0; i < 5; ++i) {
        const uint64_t w = static_cast<uint32_t>(m_vertical[i]);
        alphaGreen += w * (sums[i] & 0x0000FFFF0000FFFFull);
        redBlue += w * ((sums[i] >> 16) & 0x0000FFFF0000FFFFull);
      }
      reinterpret_cast<uint32_t*>(out)[x] = static_cast<uint32_t>(
          ((alphaGreen >> 16) & 0xFFu) << 24 | ((redBlue >> 16) & 0xFFu) << 16 |
          ((alphaGreen >> 48) & 0xFFu) << 8 | ((redBlue >> 48) & 0xFFu));
      continue;
    }
    if (!((sums[0] | sums[1] | sums[2] | sums[3] | sums[4]) & 0xFFFFu)) {
      reinterpret_cast<uint32_t*>(out)[x] = 0;
      continue;
    }
    uint32_t taps[5][4];
    for (int i = 0; i < 5; ++i) {
      for (int c = 0; c < 4; ++c) taps[i][c] = static_cast<uint32_t>(sums[i] >> (16 * c)) & 0xFFFFu;
    }
    // The taps are now horizontal sums up to 65535, not bytes, so the rule's alpha limit of 8 is a
    // far smaller part of full opacity than in the first pass.
    FillTransparentTaps(taps);
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
      uint32_t sum = 0;
      for (int i = 0; i < 5; ++i) sum += static_cast<uint32_t>(m_vertical[i]) * taps[i][c];
      pixel |= (sum >> 16) << (24 - 8 * c);
    }
    reinterpret_cast<uint32_t*>(out)[x] = pixel;
  }
}

int CGaussianPyramid::ReduceImage(CImageBase* source, CImageBase* target, CImageBase* work) const {
  if (!source) return kResultBadParameter;
  return ReduceRect(source, target, work, 0, 0, source->GetWidth(), source->GetHeight());
}

int CGaussianPyramid::ReduceRect(CImageBase* source, CImageBase* target, CImageBase* work, int left,
                                 int top, int right, int bottom) const {
  if (!source || !target || !work) return kResultBadParameter;
  const int bits = source->GetBitsPerElement();
  if (target->GetBitsPerElement() != bits || work->GetBitsPerElement() != bits) {
    return kResultBadParameter;
  }
  CImNavBase from(source);
  CImNavBase to(target);
  CImNavBase ring(work);
  if (!from.IsValid() || !to.IsValid() || !ring.IsValid()) return kResultOutOfMemory;
  if (bits != 8 && bits != 16 && bits != 32) return kResultBadParameter;
  const int halfWidth = static_cast<int>((int64_t{from.GetWidth()} + 1) / 2);
  const int halfHeight = static_cast<int>((int64_t{from.GetHeight()} + 1) / 2);
  // The ring is measured in bytes, as its columns are wider than pixels: an 8-bit image 7 wide has
  // 4 target columns of 2 bytes, so a work row needs 8 bytes.
  if (to.GetWidth() < halfWidth || to.GetHeight() < halfHeight || ring.GetHeight() < 5 ||
      static_cast<int64_t>(ring.GetWidth()) * ring.GetBytesPerElement() <
          static_cast<int64_t>(halfWidth) * FilteredColumnBytes(bits)) {
    return kResultBadParameter;
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, from.GetWidth());
  bottom = std::min(bottom, from.GetHeight());
  if (right <= left || bottom <= top) return kResultSuccess;

  // Rounds outward to include partly covered target pixels: left = 3 and right = 6 give target
  // columns 1 and 2.
  const int firstColumn = left / 2;
  const int endColumn = (right + 1) / 2;
  const int firstRow = top / 2;
  const int endRow = (bottom + 1) / 2;
  // The first target row is centred on its source row like every later one:
  // the ring is primed with all five rows around it.
  for (int row = 2 * firstRow - 2; row < 2 * firstRow + 1; ++row) {
    // Loads rows 2y - 2 to 2y of the first target row; the main loop adds the other two.
    FilterRow(from, row, firstColumn, endColumn, RingRow(ring, row));
  }
  // Rows 2y + 1 and 2y + 2 take the slots of rows 2y - 4 and 2y - 3, which the previous target row
  // was the last to use. Both must be in place before CombineRows.
  for (int y = firstRow; y < endRow; ++y) {
    FilterRow(from, 2 * y + 1, firstColumn, endColumn, RingRow(ring, 2 * y + 1));
    FilterRow(from, 2 * y + 2, firstColumn, endColumn, RingRow(ring, 2 * y + 2));
    CombineRows(ring, y, firstColumn, endColumn, to);
  }
  return kResultSuccess;
}
