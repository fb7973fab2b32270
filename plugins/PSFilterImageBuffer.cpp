#include "plugins/PSFilterImageBuffer.h"

#include <algorithm>
#include <climits>

#include "framework/base/Result.h"

int CPSFilterImageBuffer::Allocate(int w, int h, int p, int bytes, int format) {
  Free();
  if (w < 0 || h < 0 || p < 0 || bytes < 0) return kResultOutOfMemory;
  const int64_t row = ((int64_t{w} * p * bytes + 3) / 4) * 4;
  const int64_t size = row * h;
  if (row > INT_MAX || size > INT_MAX || !Resize(static_cast<int>(size), 1)) {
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

void CPSFilterImageBuffer::SetActiveRect(const tCRect& rect) {
  activeRect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                std::min(rect.bottom, height)};
}

uint8_t* CPSFilterImageBuffer::GetPixelAddress(int x, int y) {
  if (!m_buffer) return nullptr;
  return m_buffer + (int64_t{y} + activeRect.top) * rowBytes +
         (int64_t{x} + activeRect.left) * planes * bytesPerPlane;
}
