#include "ui/dialogs/IconCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/imaging/Image.h"

namespace {

uint32_t* Row(CImage& image, int y) {
  uint8_t* pixels = nullptr;
  image.LockAllPixels(&pixels);
  image.UnlockAllPixels();
  return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes());
}

// Each pixel of the window tells its place: red x, green y.
void FillPattern(CImage& window) {
  for (int y = 0; y < window.GetHeight(); ++y)
    for (int x = 0; x < window.GetWidth(); ++x)
      Row(window, y)[x] = 0xFF000000u | static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y) << 8;
}

TEST(IconCaptureTest, TheWindowsPixelsComeWithTheMasksAlpha) {
  CImage window(64, 48);
  FillPattern(window);
  CImage mask(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) Row(mask, y)[x] = static_cast<uint32_t>(x * 30) << 24;
  const std::unique_ptr<CImage> picture = CaptureWindowPixels(window, {10, 10, 18, 18}, &mask);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetWidth(), 8);
  ASSERT_EQ(picture->GetHeight(), 8);
  EXPECT_EQ(Row(*picture, 0)[0], 0x000A0A00u);
  EXPECT_EQ(Row(*picture, 3)[5], (150u << 24) | 0x0F0D00u);
  // A mask of another size leaves the picture opaque.
  CImage other(4, 4);
  const std::unique_ptr<CImage> opaque = CaptureWindowPixels(window, {10, 10, 18, 18}, &other);
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(Row(*opaque, 7)[7], 0xFF111100u);
}

// What lies outside the window image is never read: it comes out clear.
TEST(IconCaptureTest, AViewfinderHalfOffTheWindowCapturesClearPixelsOutside) {
  CImage window(64, 48);
  FillPattern(window);
  const std::unique_ptr<CImage> picture = CaptureWindowPixels(window, {-4, 40, 4, 56}, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Row(*picture, 0)[0], 0u) << "left of the window";
  EXPECT_EQ(Row(*picture, 0)[4], 0xFF002800u);
  EXPECT_EQ(Row(*picture, 7)[7], 0xFF032F00u);
  EXPECT_EQ(Row(*picture, 8)[5], 0u) << "below the window";
  // Wholly outside, or empty: no picture.
  EXPECT_EQ(CaptureWindowPixels(window, {64, 0, 80, 10}, nullptr), nullptr);
  EXPECT_EQ(CaptureWindowPixels(window, {10, 10, 10, 20}, nullptr), nullptr);
}

}  // namespace
