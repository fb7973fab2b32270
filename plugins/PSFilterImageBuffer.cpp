/*
 * Manages the sample block that filters read and write: its size, its row pitch and the active
 * rectangle through which pixels are addressed. Allocate sets all the fields together and resets
 * the active rectangle to the whole buffer, so SetActiveRect has to come after it. Free returns
 * the fields to the empty state, and a failed Allocate ends there too.
 */
#include "plugins/PSFilterImageBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/base/Result.h"

int CPSFilterImageBuffer::Allocate(int w, int h, int p, int bytes, int format) {
  if (w < 0 || h < 0 || p < 0 || bytes < 0) {
    Free();
    return kResultOutOfMemory;
  }
  // Worked in 64 bits so that an oversized request is caught below and not wrapped. A width of 5
  // with 3 planes of 1 byte is 15 bytes, rounded up to 16.
  const int64_t row = ((int64_t{w} * p * bytes + 3) / 4) * 4;
  const int64_t size = row * h;
  // A block of the same size is kept (cleared), so that a filter asking for
  // tile after tile does not have fresh pages mapped for each.
  if (row > INT_MAX || size > INT_MAX || !Resize(static_cast<int>(size), 1)) {
    Free();
    return kResultOutOfMemory;
  }
  width = w;
  height = h;
  planes = p;
  bytesPerPlane = bytes;
  rowBytes = static_cast<int32_t>(row);
  pixelFormat = format;
  activeRect = GetBounds();
  return kResultSuccess;
}

void CPSFilterImageBuffer::Free() {
  Resize(0, 0);
  width = height = planes = bytesPerPlane = rowBytes = 0;
  pixelFormat = -1;
  activeRect = {};
}

// A rectangle wholly outside the buffer can come out with right below left, so users must test for
// a width or height of 0 or less.
void CPSFilterImageBuffer::SetActiveRect(const tCRect& rect) {
  activeRect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                std::min(rect.bottom, height)};
}

// Adds the active rectangle's origin: with 16 row bytes, 3 one-byte planes and an origin of left
// 1, top 2, pixel (1, 0) is at byte 2 * 16 + 2 * 3 = 38. Nothing is checked against the bounds.
uint8_t* CPSFilterImageBuffer::GetPixelAddress(int x, int y) {
  if (!m_buffer) return nullptr;
  return m_buffer + (int64_t{y} + activeRect.top) * rowBytes +
         (int64_t{x} + activeRect.left) * planes * bytesPerPlane;
}

namespace {

// The framework's 8-bit step from a toward b by the weight t (0..255).
int Toward(int a, int b, int t) {
  // The two branches keep the shifted number from being negative, so both directions round alike.
  // From 0 toward 100 by 128 gives (12800 + 127) >> 8 = 50.
  return b < a ? a - ((t * (a - b) + 127) >> 8) : a + ((t * (b - a) + 127) >> 8);
}

}  // namespace

int CPSFilterImageBuffer::Sample(int x, int y) const {
  const int w = activeRect.right - activeRect.left;
  const int h = activeRect.bottom - activeRect.top;
  const int sampleSize = bytesPerPlane == 1 ? 1 : 2;
  // The fields are public and can be changed apart from the block, so they are checked against its
  // real size before any sample is read.
  if (!m_buffer || planes != 1 || w <= 0 || h <= 0 || w > width || h > height) return 0;
  if (rowBytes < int64_t{w} * sampleSize || (int64_t{h} - 1) * rowBytes + int64_t{w} * sampleSize >
                                                GetSize()) {
    return 0;
  }
  const int xi = x >> 16;
  const int yi = y >> 16;
  // Position -1 is allowed because its right or lower neighbour is still inside: x = -0x8000 gives
  // column -1 and fraction 128, so an edge sample of 200 fades to 100.
  if (xi < -1 || yi < -1 || xi >= w || yi >= h) return 0;
  const auto at = [&](int column, int row) -> int {
    if (column < 0 || column >= w || row < 0 || row >= h) return 0;
    const uint8_t* sample = m_buffer + int64_t{row} * rowBytes + int64_t{column} * sampleSize;
    if (sampleSize == 1) return *sample;
    uint16_t word;
    std::memcpy(&word, sample, sizeof word);
    return word;
  };
  // Only the upper 8 of the 16 fraction bits are used as weights, matching the range Toward
  // expects.
  const int fx = (x >> 8) & 0xFF;
  const int fy = (y >> 8) & 0xFF;
  const int top = Toward(at(xi, yi), at(xi + 1, yi), fx);
  const int bottom = Toward(at(xi, yi + 1), at(xi + 1, yi + 1), fx);
  return Toward(top, bottom, fy);
}
