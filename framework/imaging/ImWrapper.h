#pragma once
#include <cstdint>

#include "framework/imaging/Image.h"

// Images over a pixel buffer that somebody else owns (rows of width x 4
// bytes, or of width x 3 bytes padded to 4). They never free or reallocate
// that buffer: freeing and resizing do nothing, and the image forgets the
// buffer instead of freeing it when it is destroyed.
class CImWrapper : public CImage {
 public:
  CImWrapper() : CImage(0) {}
  ~CImWrapper() override = default;

  void Wrap(uint8_t* pixels, int width, int height) { UseBorrowedPixels(pixels, width, height); }

  void FreePixels() override {}
  int Resize(int, int) override { return 0; }
};

class CIm24Wrapper : public CImage24 {
 public:
  CIm24Wrapper() : CImage24(0) {}
  ~CIm24Wrapper() override = default;

  void Wrap(uint8_t* pixels, int width, int height) { UseBorrowedPixels(pixels, width, height); }

  void FreePixels() override {}
  int Resize(int, int) override { return 0; }
};
