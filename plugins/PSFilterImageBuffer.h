#pragma once
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/MemBlock.h"

// The plane buffer a filter plug-in reads and writes: the samples of each
// pixel interleaved (plane 0 first), rows at the row-byte pitch, and the
// active rectangle, the part of the buffer a filter asked for. The data
// block is height x row bytes.
class CPSFilterImageBuffer : public CMemBlock {
 public:
  CPSFilterImageBuffer() = default;
  ~CPSFilterImageBuffer() override = default;

  // A zero-filled buffer of the size, the active rectangle the whole of it:
  // 0, or 5 (the buffer then holds nothing) when the block cannot be had or
  // its size does not fit an int.
  int Allocate(int width, int height, int planes, int bytesPerPlane, int format);
  void Free();

  tCRect GetBounds() const { return {0, 0, width, height}; }
  // The rectangle clipped to the buffer; it may come out empty.
  void SetActiveRect(const tCRect& rect);
  // The first sample of pixel (x, y) of the active rectangle; null without
  // data. The caller keeps (x, y) inside the active rectangle.
  uint8_t* GetPixelAddress(int x, int y);
  // The bilinear sample of a one-plane buffer at a 16.16 position, counted
  // from the first sample, the samples outside the active rectangle's
  // width and height taken as 0. 0 for a buffer of more planes or one whose
  // data cannot hold its rows.
  int Sample(int x, int y) const;

  // In samples and rows.
  int32_t width = 0;
  int32_t height = 0;
  // Samples per pixel.
  int32_t planes = 0;
  // 1 or 2.
  int32_t bytesPerPlane = 0;
  // width x planes x bytes per plane rounded up to a multiple of 4.
  int32_t rowBytes = 0;
  // 0 gray 8-bit, 1 gray 16-bit, 2 colour planes 8-bit, 3 colour planes
  // 16-bit; -1 while the buffer holds nothing.
  int32_t pixelFormat = -1;
  tCRect activeRect;
};
