#pragma once
#include <functional>
#include <memory>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

// A 32-bit image whose pixel (x, y) the function gives.
inline CImage* MakeImage(int width, int height, const std::function<PixelARGB(int, int)>& pixel) {
  auto* image = new CImage(width, height);
  CImNav nav(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = pixel(x, y);
  return image;
}

inline CImage* MakeFilled(int width, int height, PixelARGB colour) {
  return MakeImage(width, height, [colour](int, int) { return colour; });
}

inline CImage8* MakeFilled8(int width, int height, uint8_t value) {
  auto* image = new CImage8(width, height);
  CImNav8 nav(image);
  nav.Fill(value);
  return image;
}

inline PixelARGB PixelAt(CImageBase* image, int x, int y) {
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

// Multithreading switched and the worker count set for one test, both
// restored after it.
class CThreadingScope {
 public:
  CThreadingScope(int on, int workers)
      : m_on(MultithreadingEnabled.load()), m_workers(ProcessorCount.load()) {
    MultithreadingEnabled = on;
    ProcessorCount = workers;
  }
  ~CThreadingScope() {
    MultithreadingEnabled = m_on;
    ProcessorCount = m_workers;
  }

 private:
  int m_on;
  int m_workers;
};

// The codecs for the planes' PNGs, built once for every test.
inline void UseCodecs() {
  static const int built = BuildCodecTables();
  (void)built;
}
