#include "framework/widgets/MaskWidget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

// The mask's values, row after row.
std::vector<int> MaskValues(CImage8& mask) {
  std::vector<int> values;
  CImNav8 nav(&mask);
  for (int y = 0; y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) values.push_back(nav.GetRow(y)[x]);
  return values;
}

TEST(MaskWidgetTest, TheMaskFollowsTheFrameFilledWithTheColoursAlpha) {
  CMaskWidget widget;
  ASSERT_EQ(widget.SetColour(0x80FFFFFF, 0), 0);
  ASSERT_EQ(widget.SetSize(3, 2, 0), 0);
  ASSERT_NE(widget.GetImage(), nullptr);
  EXPECT_EQ(MaskValues(*widget.GetImage()), std::vector<int>(6, 0x80));
  // A mask of the frame's size is left as it is.
  CImNav8(widget.GetImage()).Fill(7);
  ASSERT_EQ(widget.SetPosition(5, 5, 0), 0);
  ASSERT_EQ(widget.SetSize(3, 2, 0), 0);
  EXPECT_EQ(MaskValues(*widget.GetImage()), std::vector<int>(6, 7));
  ASSERT_EQ(widget.SetSize(4, 1, 0), 0);
  EXPECT_EQ(MaskValues(*widget.GetImage()), std::vector<int>(4, 0x80));
  // An empty frame keeps the mask.
  ASSERT_EQ(widget.SetSize(0, 1, 0), 0);
  EXPECT_EQ(widget.GetImage()->GetWidth(), 4);
}

// Every channel within one step: the weights round either way.
bool Near(PixelARGB a, PixelARGB b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -1 || d > 1) return false;
  }
  return true;
}

// One row of four mask values drawn over a black target at an offset.
struct DrawCase {
  uint32_t colour;
  int opacity;
  int opaque;
  std::vector<PixelARGB> expected;
};

TEST(MaskWidgetTest, DrawsTheColourThroughTheMask) {
  const DrawCase cases[] = {
      // Full coverage stores the colour, none leaves the target, between blends.
      {0xFFFF0000, 255, 0, {0xFF000000, 0xFFFF0000, 0xFF800000, 0xFF000000}},
      // Half the colour's alpha or half the opacity halves every weight.
      {0x80FF0000, 255, 0, {0xFF000000, 0xFF800000, 0xFF400000, 0xFF000000}},
      {0xFFFF0000, 127, 0, {0xFF000000, 0xFF800000, 0xFF400000, 0xFF000000}},
      {0xFFFF0000, 0, 0, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
      // An opaque widget fills its rectangle whatever the mask.
      {0x40FF0000, 255, 1, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}},
  };
  for (const DrawCase& c : cases) {
    CMaskWidget widget;
    ASSERT_EQ(widget.SetSize(4, 1, 0), 0);
    const uint8_t values[] = {0, 255, 127, 0};
    std::memcpy(CImNav8(widget.GetImage()).GetRow(0), values, sizeof values);
    ASSERT_EQ(widget.SetColour(c.colour, 0), 0);
    widget.SetOpaque(c.opaque);
    // The widget's point (0, 0) lies at pixel (2, 1) of the target.
    CImage target(6, 3);
    CImNav(&target).Fill(0xFF000000);
    target.SetOrigin({2, 1});
    ASSERT_EQ(widget.DrawContent({0, 0, 4, 1}, &target, c.opacity), 0);
    target.SetOrigin({0, 0});
    CImNav nav(&target);
    for (int x = 0; x < 4; ++x)
      EXPECT_TRUE(Near(nav.GetRow(1)[2 + x], c.expected[x]))
          << std::hex << c.colour << " " << std::dec << c.opacity << " at " << x << ": "
          << std::hex << nav.GetRow(1)[2 + x];
    // Nothing outside the widget's row changes.
    EXPECT_EQ(nav.GetRow(0)[3], 0xFF000000u);
    EXPECT_EQ(nav.GetRow(1)[1], 0xFF000000u);
  }
}

}  // namespace
