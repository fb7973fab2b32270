/*
 * Checks a widget that shows a source picture turned and scaled about the middle of its view. Each
 * test sets angle and scale first, because Show then sets the size, hands over the source and
 * updates the image in one go. Expected pixels come from blending four neighbours by hand, and a
 * result of 0 means that the view pixel lies outside the picture.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "framework/imaging/BilinearPixel.h"
#include "framework/widgets/RotaterWidget.h"
#include "tests/framework/widgets/XFormTesting.h"

namespace {

// A picture whose every pixel differs.
CImage* Picture(int width, int height) {
  auto* image = new CImage(width, height);
  CImNav nav(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      nav.GetRow(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 5) << 16 |
                         static_cast<uint32_t>(y * 7) << 8 | 0x40;
  // Every pixel is opaque, so an alpha of 0 in the view can only come from outside the picture.
  return image;
}

class RotaterWidget : public ::testing::Test {
 protected:
  void Show(int width, int height, CImage* source) {
    rotater.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    ASSERT_EQ(rotater.SetSourceImage(source, 0), 0);
    ASSERT_EQ(rotater.UpdateImage(), 0);
  }
  PixelARGB Shown(int x, int y) { return PixelAt(rotater.GetImage(), x, y); }

  CRotaterWidget rotater;
};

TEST_F(RotaterWidget, UnturnedAtItsOwnSizeThePictureIsSampledBetweenPixelCentres) {
  CImage* source = Picture(30, 20);
  Show(30, 20, source);
  CImNav from(source);
  // View pixel (x, y) blends source columns x - 1 and x with rows y - 1 and y, each at weight 128.
  // The points start at 1 so that the neighbours above and to the left exist.
  for (const tCPoint p : {tCPoint{1, 1}, tCPoint{15, 10}, tCPoint{29, 19}}) {
    const PixelARGB* above = from.GetRow(p.y - 1);
    const PixelARGB* below = from.GetRow(p.y);
    EXPECT_EQ(Shown(p.x, p.y), BilinearPixel(above[p.x - 1], above[p.x], below[p.x - 1],
                                             below[p.x], 128, 128));
  }
  EXPECT_EQ(rotater.IsDirty(), 0);
}

TEST_F(RotaterWidget, AQuarterTurnOfAWidePictureStandsTallInTheMiddle) {
  // Turned by 90 degrees, the 40 by 20 picture covers columns 10 to 30 over the full height, so
  // columns 2 and 37 stay empty.
  rotater.SetAngle(std::numbers::pi_v<float> / 2);
  Show(40, 40, Picture(40, 20));
  EXPECT_EQ(Shown(20, 20) >> 24, 0xFFu);
  EXPECT_EQ(Shown(20, 2) >> 24, 0xFFu);
  EXPECT_EQ(Shown(2, 20), 0u);
  EXPECT_EQ(Shown(37, 20), 0u);
  EXPECT_EQ(Shown(0, 0), 0u);
}

TEST_F(RotaterWidget, ShrunkToAQuarterItSamplesAPyramidLevelAndWithoutOneShowsNothing) {
  rotater.SetScale(0.25f);
  Show(64, 64, Picture(64, 64));
  CImageBase* level = rotater.GetPyramid().LevelForScale(0.25f);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetWidth(), 16);
  // One level pixel per view pixel, the centre between four level pixels.
  EXPECT_EQ(Shown(32, 32), BilinearPixel(PixelAt(level, 7, 7), PixelAt(level, 8, 7),
                                         PixelAt(level, 7, 8), PixelAt(level, 8, 8), 128, 128));

  rotater.GetPyramid().Clear();
  // Clearing the pyramid alone does not mark the view as changed; the flag makes the next update
  // sample again.
  rotater.SetDirty();
  ASSERT_EQ(rotater.UpdateImage(), 0);
  for (const tCPoint p : {tCPoint{32, 32}, tCPoint{28, 30}}) EXPECT_EQ(Shown(p.x, p.y), 0u);
}

TEST_F(RotaterWidget, TheMiddleOfTheViewIsTheMiddleOfThePicture) {
  // Both settings act about the middle, so neither may move it.
  rotater.SetAngle(0.7f);
  rotater.SetScale(1.5f);
  Show(80, 60, Picture(41, 30));
  // (41 / 2 - 0.5, 30 / 2 - 0.5) rounded, halves to even.
  EXPECT_EQ(rotater.ViewToSource({40, 30}), tCPoint(20, 14));
  // The picture's centre pixel, half a pixel from its centre, turned with it.
  EXPECT_EQ(rotater.SourceToView({20, 15}), tCPoint(38, 29));
}

}  // namespace
