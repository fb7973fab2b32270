#include "framework/widgets/MaskWidget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/WidgetFactory.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"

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

namespace {

// Every row holds the values.
CImage8* MaskOf(const std::vector<uint8_t>& values, int rows = 1) {
  auto* mask = new CImage8();
  EXPECT_EQ(mask->Resize(static_cast<int>(values.size()), rows), 0);
  CImNav8 nav(mask);
  for (int y = 0; y < rows; ++y) std::copy(values.begin(), values.end(), nav.GetRow(y));
  return mask;
}

tCImageList8* ListOf(int count) {
  auto* list = new tCImageList8();
  for (int i = 0; i < count; ++i) EXPECT_EQ(list->AddImage(MaskOf({static_cast<uint8_t>(i)})), 0);
  return list;
}

// The widget's first row drawn over a black target.
std::vector<PixelARGB> DrawnRow(CMaskWidget& widget, int width) {
  CImage target(width, 1);
  CImNav(&target).Fill(0xFF000000);
  EXPECT_EQ(widget.DrawContent({0, 0, width, 1}, &target, 255), 0);
  CImNav nav(&target);
  return {nav.GetRow(0), nav.GetRow(0) + width};
}

}  // namespace

TEST(MaskWidgetTest, TheIndexIsTheListsCurrentOne) {
  CMaskWidget widget;
  EXPECT_EQ(widget.GetImageIndex(), 0);
  EXPECT_EQ(widget.NextImage(0, 0), 6);
  ASSERT_EQ(widget.SetImageList(ListOf(3)), 0);
  ASSERT_EQ(widget.SelectImage(2, 1, 0), 0);
  EXPECT_EQ(widget.GetImageIndex(), 2);
  EXPECT_EQ(widget.GetWidth(), 1);
  ASSERT_EQ(widget.NextImage(0, 0), 0);
  EXPECT_EQ(widget.GetImageIndex(), 0);
  EXPECT_EQ(widget.GetImage(), widget.GetImageList()->GetEntries()[0]);
  EXPECT_EQ(widget.SelectImage(3, 0, 0), 6);
  // A new list reports its own current index; the old one went with its masks.
  tCImageList8* other = ListOf(2);
  other->SetCurrentIndex(1);
  ASSERT_EQ(widget.SetImageList(other), 0);
  EXPECT_EQ(widget.GetImageIndex(), 1);
  ASSERT_EQ(widget.SelectImage(1, 0, 0), 0);
  EXPECT_EQ(CImNav8(widget.GetImage()).GetRow(0)[0], 1);
}

TEST(MaskWidgetTest, CompressedScaledAndBlendedMasks) {
  CMaskWidget widget;
  ASSERT_EQ(widget.SetColour(0xFFFF0000, 0), 0);
  // Long runs, so that the coded form pays.
  std::vector<uint8_t> values(64, 255);
  values.front() = values.back() = 0;
  ASSERT_EQ(widget.SetImage(MaskOf(values, 32), 1, 0), 0);
  const std::vector<PixelARGB> plain = DrawnRow(widget, 64);
  EXPECT_EQ(plain[1], 0xFFFF0000u);
  EXPECT_EQ(plain[0], 0xFF000000u);
  ASSERT_EQ(widget.CompressImage(), 0);
  ASSERT_TRUE(widget.IsImageCompressed());
  EXPECT_EQ(DrawnRow(widget, 64), plain);
  // The hit test reads the mask against the threshold.
  widget.SetHitTestable(128);
  EXPECT_EQ(widget.HitTest({1, 0}), 1);
  EXPECT_EQ(widget.HitTest({0, 0}), 0);
  EXPECT_EQ(widget.HitTest({90, 0}), 0);
  widget.SetHitTestable(0);
  EXPECT_EQ(widget.HitTest({90, 0}), 1);
  // A blend mode combines the colour with the target: red multiplied
  // into white gives red, into black black.
  ASSERT_EQ(widget.DecompressImage(), 0);
  ASSERT_EQ(widget.SetBlendMode(static_cast<int>(PixelBlendMode::Multiply), 0), 0);
  CImage white(6, 1);
  CImNav(&white).Fill(0xFFFFFFFF);
  ASSERT_EQ(widget.DrawContent({0, 0, 6, 1}, &white, 255), 0);
  EXPECT_TRUE(Near(CImNav(&white).GetRow(0)[2], 0xFFFF0000u));
  EXPECT_EQ(CImNav(&white).GetRow(0)[0], 0xFFFFFFFFu);
  // Scale-to-fit shows a copy at the widget's size.
  CMaskWidget fitted;
  ASSERT_EQ(fitted.SetSize(4, 2, 0), 0);
  fitted.SetScaleToFit(1);
  ASSERT_EQ(fitted.SetImage(MaskOf({200, 200}), 0, 0), 0);
  EXPECT_EQ(fitted.GetImage()->GetWidth(), 4);
  EXPECT_EQ(fitted.GetImage()->GetHeight(), 2);
  EXPECT_EQ(MaskValues(*fitted.GetImage()), std::vector<int>(8, 200));
}

class MaskWidgetLoad : public WidgetLoadTest {};

TEST_F(MaskWidgetLoad, RecordsNameTheMaskAndReportTheirFailures) {
  constexpr int32_t kMask = ChunkTag('m', 'k', 'w', 'g');
  AddWidget(kMask, 1, u"plain", CWidgetBlock().Int("colr", static_cast<int32_t>(0xFF00FF00u)).Float("xsiz", 3).Float("ysiz", 2));
  AddWidget(kMask, 2, u"badcm", CWidgetBlock().Raw("imcm", std::string(1, '\0')));
  AddWidget(kMask, 3, u"nomask", CWidgetBlock().String("imag", u"absent"));
  AddWidget(kMask, 4, u"nolist", CWidgetBlock().String("imls", u"absent"));
  FinishFile();
  std::unique_ptr<CWidget> plain(CreateWidgetByName(tCString(u"plain"), &file));
  ASSERT_TRUE(plain);
  auto* mask = dynamic_cast<CMaskWidget*>(plain.get());
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetColour(), 0xFF00FF00u);
  EXPECT_TRUE(boxes.boxes.empty());
  const std::pair<const char16_t*, const char16_t*> failures[] = {
      {u"badcm", u"MaskWidget imcm."},
      {u"nomask", u"MaskWidget image load failed!"},
      {u"nolist", u"MaskWidget image list load failed!"},
  };
  for (const auto& [name, text] : failures) {
    boxes.boxes.clear();
    EXPECT_EQ(CMaskWidget::CreateFromResourceName(tCString(name), &file, nullptr), nullptr);
    EXPECT_TRUE(Reported(text)) << std::u16string(text).size();
  }
}
