#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/pickers/DiamondGeometry.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/PickerColour.h"

namespace {

PixelARGB PixelAt(CImWidget* widget, int x, int y) {
  CImage* image = widget->GetImage();
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

// The picker with a colour receiver in place of the backbone.
class DiamondPickerTest : public testing::Test {
 protected:
  void SetUp() override {
    parent.SetSize(400, 400, 0);
    parent.SetVisible(1, 0);
    tCCmdTarget::SetBackboneTarget(&backbone);
  }
  void TearDown() override { tCCmdTarget::SetBackboneTarget(nullptr); }

  struct Receiver : tCCmdTarget {
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
      if (set && code == CDiamondPicker::kMessagePaintColour) colours.push_back(uint32_t(payload));
      return 0;
    }
    std::vector<uint32_t> colours;
  };

  CWidget parent;
  Receiver backbone;
  CDiamondPicker picker;
};

TEST_F(DiamondPickerTest, ThePodsPickerHasItsConstructionFigures) {
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  EXPECT_EQ(picker.GetHueRing()->GetFrame(), tCRect(8, 8, 193, 193));
  EXPECT_EQ(picker.GetDiamond()->GetFrame(), tCRect(35, 35, 166, 166));
  EXPECT_NEAR(picker.HalfDiagonal(), 63.38f, 0.01f);
  EXPECT_EQ(picker.GetRingFrame()->GetFrame(), tCRect(0, 0, 200, 200));
  EXPECT_EQ(picker.GetDiamondMarker()->GetWidth(), 8);
  CWidget* triangle = picker.GetRingMarker()->GetChildAt(0);
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(triangle->GetWidth(), 23);
  EXPECT_EQ(triangle->GetHeight(), 20);
  // The disc of radius 48.75 cuts the triangle's top row away and leaves
  // its middle column down to the point.
  auto* image = dynamic_cast<CImWidget*>(triangle);
  for (int x = 0; x < 23; ++x) EXPECT_EQ(PixelAt(image, x, 0) >> 24, 0u) << x;
  EXPECT_EQ(PixelAt(image, 11, 1) >> 24, 255u);
  EXPECT_GT(PixelAt(image, 11, 19) >> 24, 0u);
  EXPECT_EQ(PixelAt(image, 0, 10) >> 24, 0u);
  EXPECT_EQ(parent.GetChildCount(), 1);
}

TEST_F(DiamondPickerTest, HueZeroIsRedAtTheTopAndTheHueGrowsCounterClockwise) {
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  CImWidget* ring = picker.GetHueRing();
  EXPECT_EQ(PixelAt(ring, 92, 3) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(PixelAt(ring, 3, 92) & 0xFFFFFFu, ColourFromHls(0.25f, 0.5f, 1.0f) & 0xFFFFFFu);
  EXPECT_EQ(PixelAt(ring, 92, 181) & 0xFFFFFFu, 0x00FFFFu);
  EXPECT_FLOAT_EQ(RingHueAt(0.0f, -10.0f), 1.0f);
  EXPECT_FLOAT_EQ(RingHueAt(-10.0f, 0.0f), 0.25f);
  EXPECT_EQ(ColourFromHls(0.0f, 0.5f, 1.0f), ColourFromHls(1.0f, 0.5f, 1.0f));
  // Hue 0 and 1 put the triangle at the same place, the top of the ring.
  ASSERT_EQ(picker.SetColour(0.0f, 0.5f, 1.0f, 0), 0);
  const tCPointF top = picker.GetRingMarker()->GetOffset();
  ASSERT_EQ(picker.SetColour(1.0f, 0.5f, 1.0f, 0), 0);
  EXPECT_NEAR(picker.GetRingMarker()->GetOffset().x, top.x, 0.001f);
  EXPECT_NEAR(picker.GetRingMarker()->GetOffset().y, top.y, 0.001f);
  EXPECT_NEAR(top.x, 100.0f, 0.001f);
  EXPECT_LT(top.y, 20.0f);
}

TEST_F(DiamondPickerTest, ARectangleThatIsNotSquareSizesEachAxisApart) {
  ASSERT_EQ(picker.Build(&parent, {10, 20, 270, 220}, nullptr), 0);
  EXPECT_EQ(picker.GetRoot()->GetFrame(), tCRect(10, 20, 270, 220));
  EXPECT_EQ(picker.GetHueRing()->GetWidth(), 240);
  EXPECT_EQ(picker.GetHueRing()->GetHeight(), 185);
  EXPECT_EQ(picker.GetDiamond()->GetWidth(), 170);
  EXPECT_EQ(picker.GetDiamond()->GetHeight(), 131);
  EXPECT_NEAR(picker.HalfDiagonal(), 63.38f, 0.01f);
  EXPECT_EQ(picker.GetRingMarker()->GetChildAt(0)->GetHeight(), 20);
}

TEST_F(DiamondPickerTest, ARectangleWithoutRoomForADiamondBuildsNothing) {
  EXPECT_EQ(picker.Build(nullptr, {0, 0, 200, 200}, nullptr), kResultBadParameter);
  for (const tCRect rect : {tCRect(0, 0, 6, 6), tCRect(0, 0, 200, 0), tCRect(0, 0, -50, 200)}) {
    EXPECT_EQ(picker.Build(&parent, rect, nullptr), kResultBadParameter);
    EXPECT_EQ(picker.GetRoot(), nullptr);
  }
  EXPECT_EQ(parent.GetChildCount(), 0);
  // Painting and placing on a picker not built does nothing.
  EXPECT_EQ(picker.PaintDiamond(0.3f, 0), 0);
  EXPECT_EQ(picker.SetColour(0.3f, 0.2f, 0.1f, 0), 0);
  const SLightnessSaturation centre = DiamondValuesAt(3.0f, -2.0f, 0.0f);
  EXPECT_EQ(centre.lightness, 0.5f);
  EXPECT_EQ(centre.saturation, 0.5f);
  EXPECT_FALSE(std::isnan(DiamondPickAt(3.0f, 2.0f, -1.0f).lightness));
}

TEST_F(DiamondPickerTest, TheDiamondMapsItsCornersAndProjectsPointsBeyondItsEdges) {
  const float s = 63.38f;
  struct Case {
    float dx, dy, lightness, saturation;
  };
  const Case shown[] = {
      {-s, 0.0f, 0.0f, 0.0f},  // left corner: black
      {s, -1.0f, 1.0f, 1.0f},  // the right corner's column, above the centre row
      {s, 0.0f, 1.0f, 0.0f},   // and on it
      {0.0f, -s, 0.5f, 1.0f},  // top corner: full saturation
      {0.0f, s, 0.5f, 0.0f},   // bottom corner: none
      {0.0f, 0.0f, 0.5f, 0.5f},
  };
  for (const Case& c : shown) {
    const SLightnessSaturation values = DiamondValuesAt(c.dx, c.dy, s);
    EXPECT_FLOAT_EQ(values.lightness, c.lightness) << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(values.saturation, c.saturation) << c.dx << "," << c.dy;
  }
  const Case picked[] = {
      {0.0f, -3.0f * s, 0.5f, 1.0f},  // straight above the top corner
      {s / 2, -s, 0.625f, 1.0f},      // above the upper right edge
      {-s / 2, -s, 0.375f, 1.0f},     // above the upper left edge
      {s / 2, s, 0.625f, 0.0f},       // below the lower right edge
      {2.0f * s, -5.0f, 1.0f, 1.0f},  // beyond the right corner
  };
  for (const Case& c : picked) {
    const SLightnessSaturation values = DiamondPickAt(c.dx, c.dy, s);
    EXPECT_NEAR(values.lightness, c.lightness, 1e-5f) << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(values.saturation, c.saturation) << c.dx << "," << c.dy;
  }
}

TEST_F(DiamondPickerTest, SaturationZeroGivesExactGreys) {
  for (float lightness : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const PixelARGB grey = ColourFromHls(0.7f, lightness, 0.0f);
    EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
    EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
  }
  EXPECT_EQ(ColourFromHls(0.7f, 0.5f, 0.0f), 0xFF808080u);
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  ASSERT_EQ(picker.PaintDiamond(0.3f, 0), 0);
  // The bottom corner's edge pixel: no saturation, mid lightness.
  EXPECT_EQ(PixelAt(picker.GetDiamond(), 65, 129) & 0xFFFFFFu, 0x808080u);
  // The side corners at lightness 0 and 1.
  EXPECT_EQ(PixelAt(picker.GetDiamond(), 1, 65) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(PixelAt(picker.GetDiamond(), 129, 65) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(DiamondPickerTest, AHiddenPickerKeepsItsValuesForTheGreyedRepaint) {
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  ASSERT_EQ(picker.SetColour(0.25f, 0.5f, 1.0f, 0), 0);
  const tCRect marker = picker.GetDiamondMarker()->GetFrame();
  picker.SetVisible(0, 0);
  ASSERT_EQ(picker.SetColour(0.75f, 0.1f, 0.2f, 0), 0);
  EXPECT_EQ(picker.GetHue(), 0.25f);
  EXPECT_EQ(picker.GetLightness(), 0.5f);
  EXPECT_EQ(picker.GetDiamondMarker()->GetFrame(), marker);
  picker.SetVisible(1, 0);
  ASSERT_EQ(picker.SetGreyed(1, 0), 0);
  EXPECT_EQ(PixelAt(picker.GetDiamond(), 65, 65) & 0xFFFFFFu, CDiamondPicker::kGreyedRgb);
  EXPECT_EQ(picker.GetDiamondMarker()->IsVisible(), 0);
  ASSERT_EQ(picker.SetGreyed(0, 0), 0);
  // The old hue comes back: at the top corner full saturation of green.
  EXPECT_EQ(PixelAt(picker.GetDiamond(), 65, 1) & 0xFFFFFFu,
            ColourFromHls(0.25f, 0.5f, 1.0f) & 0xFFFFFFu);
}

// Lightness 0 or 1 puts the marker on a side corner whatever the
// saturation.
TEST_F(DiamondPickerTest, TheMarkerSitsOnTheSideCornersAtLightnessZeroAndOne) {
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  for (float saturation : {0.0f, 0.5f, 1.0f}) {
    picker.SetColour(0.0f, 0.0f, saturation, 0);
    EXPECT_EQ(picker.GetDiamondMarker()->GetFrame().TopLeft(), tCPoint(33, 96));
    picker.SetColour(0.0f, 1.0f, saturation, 0);
    EXPECT_EQ(picker.GetDiamondMarker()->GetFrame().TopLeft(), tCPoint(159, 96));
  }
}

TEST_F(DiamondPickerTest, APickGoesToTheBackboneOrToTheOwner) {
  ASSERT_EQ(picker.Build(&parent, {0, 0, 200, 200}, nullptr), 0);
  picker.SetColour(0.0f, 0.5f, 1.0f, 0);
  // The ring's left point, seen from the ring's centre at half its size:
  // about hue 0.25 at the stored lightness and saturation.
  picker.PickAt(picker.GetHueRing(), {0, 92});
  ASSERT_EQ(backbone.colours.size(), 1u);
  EXPECT_EQ(backbone.colours[0], ColourFromHls(RingHueAt(-92.5f, -0.5f), 0.5f, 1.0f));
  EXPECT_NEAR(picker.GetHue(), 0.25f, 0.01f);
  // The same point again reports nothing.
  picker.PickAt(picker.GetHueRing(), {0, 92});
  EXPECT_EQ(backbone.colours.size(), 1u);

  Receiver owner;
  CWidget other;
  other.SetSize(400, 400, 0);
  CDiamondPicker owned;
  ASSERT_EQ(owned.Build(&other, {0, 0, 200, 200}, &owner), 0);
  owned.SetColour(0.0f, 0.5f, 1.0f, 0);
  owned.PickAt(owned.GetDiamond(), {65, 127});
  EXPECT_EQ(backbone.colours.size(), 1u);
}

}  // namespace
