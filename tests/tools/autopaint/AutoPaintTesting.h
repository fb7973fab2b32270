#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "tests/canvas/input/CanvasPainterTesting.h"
#include "tools/base/ToolPaintSource.h"

// The application's current colour and metallic value, as the backbone
// holds them for the tools.
class PaintSourceSpy : public CToolPaintSource {
 public:
  PaintSourceSpy() { SetToolPaintSource(this); }
  ~PaintSourceSpy() { SetToolPaintSource(nullptr); }
  PaintSourceSpy(const PaintSourceSpy&) = delete;
  PaintSourceSpy& operator=(const PaintSourceSpy&) = delete;
  PixelARGB GetCurrentColour() override { return colour; }
  float GetCurrentMetallic() override { return metallic; }
  void SetCurrentColour(PixelARGB value) override { colour = value; }
  void SetCurrentMetallic(float value) override { metallic = value; }

  PixelARGB colour = 0xFF336699u;
  float metallic = 0.25f;
};

// A picture whose pixels are given by their position.
inline std::unique_ptr<CImage> PictureOf(int width, int height,
                                         const std::function<PixelARGB(int, int)>& pixel) {
  auto image = std::make_unique<CImage>(width, height, 0);
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = pixel(x, y);
  return image;
}

// The four quadrants' colours of the fixtures, far apart from each other.
inline constexpr PixelARGB kQuadrants[4] = {0xFFD02020u, 0xFF20B030u, 0xFF2040D0u, 0xFFE0D020u};

inline std::unique_ptr<CImage> QuadrantPicture(int size) {
  return PictureOf(size, size, [size](int x, int y) {
    return kQuadrants[(y >= size / 2 ? 2 : 0) + (x >= size / 2 ? 1 : 0)];
  });
}

// The canvas painter fixture with the application's colour; every stroke
// laid takes a millisecond, so that a slice of 100 ms lays about 100.
class AutoPaintFixture : public CanvasPainterFixture {
 protected:
  static constexpr int kStrokeMilliseconds = 1;
  void SetUp() override {
    CanvasPainterFixture::SetUp();
    hub.onMessage = [this](uint32_t code) {
      if (code == CCanvas::kMessageCanvasChanged) Advance(kStrokeMilliseconds);
    };
  }
  PaintSourceSpy paint;
};
