#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/imaging/ImNavBase.h"
#include "framework/imaging/Image.h"

// Test fixtures: the elements of an image with plain pixels as rows of
// values, written and read through a navigator.
template <class T>
using PixelRows = std::vector<std::vector<T>>;

template <class T>
void WriteRows(CImageBase& image, const PixelRows<T>& rows) {
  CImNavBase nav(&image);
  for (int y = 0; y < nav.GetHeight() && y < static_cast<int>(rows.size()); ++y) {
    std::memcpy(nav.GetRowBytesAt(y), rows[y].data(), rows[y].size() * sizeof(T));
  }
}

template <class T>
PixelRows<T> ReadRows(CImageBase& image) {
  CImNavBase nav(&image);
  PixelRows<T> rows(nav.GetHeight(), std::vector<T>(nav.GetWidth()));
  for (int y = 0; y < nav.GetHeight(); ++y) {
    std::memcpy(rows[y].data(), nav.GetRowBytesAt(y), rows[y].size() * sizeof(T));
  }
  return rows;
}

// A picture of horizontal bands, so that the run-length form pays: value
// (x / 4 + y / 3) * step, repeated within each 4 x 3 block.
template <class T>
PixelRows<T> BandedRows(int width, int height, T base, T step) {
  PixelRows<T> rows(height, std::vector<T>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<T>(base + (x / 4 + y / 3) * step);
  }
  return rows;
}

// Writes the rows and moves them into the image's run-length form; true
// when the image is then held compressed.
template <class T>
bool WriteCompressed(CImageBase& image, const PixelRows<T>& rows) {
  WriteRows(image, rows);
  return image.Compress() == 0 && image.IsCompressed();
}
