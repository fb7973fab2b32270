#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/panes/LayerPaneTesting.h"
#include "ui/panes/LayerPane.h"

namespace {

// The alpha of the dial's pixel.
int AlphaAt(CImage& image, int x, int y) {
  CImNav nav(&image);
  return static_cast<int>(nav.GetRow(y)[x] >> 24);
}

CImage* FullDial(int size) {
  auto* image = new CImage(size, size);
  CImNav nav(image);
  nav.Fill(0xFF808080u);
  return image;
}

TEST(LayerPaneGeometryTest, ThumbnailsFitTheirBoxAndRowsGrowWithThem) {
  const struct {
    int width, height;
    tCPoint thumb;
    int row;
  } cases[] = {
      {50, 40, {50, 40}, 66},     {95, 60, {95, 60}, 80},   {2000, 1000, {95, 47}, 67},
      {1000, 2000, {30, 60}, 80}, {100000, 1, {95, 1}, 66},
  };
  for (const auto& c : cases) {
    const tCPoint thumb = CTN3LayerPane::ThumbnailSize(c.width, c.height);
    EXPECT_EQ(thumb.x, c.thumb.x) << c.width << " x " << c.height;
    EXPECT_EQ(thumb.y, c.thumb.y) << c.width << " x " << c.height;
    EXPECT_EQ(CTN3LayerPane::LayerRowHeight(thumb.y, false), c.row);
    EXPECT_EQ(CTN3LayerPane::LayerRowHeight(thumb.y, true), c.row + 14);
  }
  EXPECT_EQ(CTN3LayerPane::LayerRowHeight(-1, false), 66) << "before the size is known";
}

TEST(LayerPaneGeometryTest, TheDialShowsTheOpacitysShareOfATurnClockwiseFromTheTop) {
  std::unique_ptr<CImage> half(FullDial(22));
  CTN3LayerPane::CutOpacityDial(*half, 0.5f);
  EXPECT_EQ(AlphaAt(*half, 18, 6), 255) << "upper right";
  EXPECT_EQ(AlphaAt(*half, 18, 16), 255) << "lower right";
  EXPECT_EQ(AlphaAt(*half, 4, 6), 0) << "upper left";
  EXPECT_EQ(AlphaAt(*half, 4, 16), 0) << "lower left";
  std::unique_ptr<CImage> quarter(FullDial(22));
  CTN3LayerPane::CutOpacityDial(*quarter, 0.25f);
  EXPECT_EQ(AlphaAt(*quarter, 18, 6), 255);
  EXPECT_EQ(AlphaAt(*quarter, 18, 16), 0);
  // The edge is soft: a pixel straight below the centre lies on it.
  EXPECT_EQ(AlphaAt(*half, 11, 19), 128);
}

TEST(LayerPaneGeometryTest, ADialTooSmallForItsRimIsLeftAsItIs) {
  for (int size : {1, 3, 4}) {
    std::unique_ptr<CImage> tiny(FullDial(size));
    CTN3LayerPane::CutOpacityDial(*tiny, 0.5f);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) EXPECT_EQ(AlphaAt(*tiny, x, y), 255) << size;
  }
}

TEST_F(LayerPaneTest, RowsListTheStackTopFirstWithThumbnailsOfThePaintingsShape) {
  for (const auto& c :
       {std::vector<int>{50, 40, 50, 40, 66}, std::vector<int>{2000, 1000, 95, 47, 67}}) {
    while (stack.GetLayerCount()) stack.DeleteLayer(0);
    Build({kPaint, kPaint, kPaint}, c[0], c[1]);
    CTN3LayerPane& layers = pane ? *pane : Open();
    layers.RebuildRows(0, 1);
    EXPECT_EQ(ShownRows(), (std::vector<int>{2, 1, 0}));
    CWidget* row = layers.FindRowWidget(1);
    ASSERT_NE(row, nullptr);
    auto* thumbnail = dynamic_cast<CImWidget*>(row->FindChildById(CTN3LayerPane::kThumbnailId));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->GetImage(), nullptr);
    EXPECT_EQ(thumbnail->GetImage()->GetWidth(), c[2]);
    EXPECT_EQ(thumbnail->GetImage()->GetHeight(), c[3]);
    EXPECT_EQ(row->GetHeight(), c[4] + 14) << "a named layer shows its name line";
  }
}

TEST_F(LayerPaneTest, AnEmptyNameHidesTheNameLineAndTheRowIsShorter) {
  Build({kPaint, kPaint});
  stack.GetLayer(0)->SetName(tCString());
  CTN3LayerPane& layers = Open();
  CWidget* unnamed = layers.FindRowWidget(0);
  CWidget* named = layers.FindRowWidget(1);
  EXPECT_FALSE(unnamed->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  EXPECT_TRUE(named->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  EXPECT_EQ(named->GetHeight() - unnamed->GetHeight(), 14);
  // Renaming through the stack reaches the pane.
  tCString name(u"Sky");
  SLayerValueArg arg;
  arg.index = 0;
  arg.pointer = &name;
  backbone.OnMessage(layer_message::kLayerName, nullptr, PayloadOf(&arg), 1);
  EXPECT_TRUE(unnamed->FindChildById(CTN3LayerPane::kNameLineId)->IsVisible());
  EXPECT_EQ(unnamed->GetHeight(), named->GetHeight());
  EXPECT_EQ(ShownRows(), (std::vector<int>{1, 0}));
  EXPECT_EQ(named->GetFrame().bottom + 1, unnamed->GetFrame().top) << "laid out again";
}

TEST_F(LayerPaneTest, AClosedGroupListsItsHeaderAndEndRowOnlyAndTheEndRowTogglesIt) {
  // Bottom first: a layer, the group's end, two members, the header, a layer.
  Build({kPaint, kEnd, kPaint, kPaint, kClosed, kPaint});
  Open();
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 1, 0}));
  Click(1, 2);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  Click(1, 2);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 1, 0}));
  EXPECT_EQ(stack.GetLayer(4)->GetKind(), kClosed);
  Click(4, 0);
  EXPECT_EQ(ShownRows(), (std::vector<int>{5, 4, 3, 2, 1, 0})) << "the header's own click";
}

TEST_F(LayerPaneTest, TheEyeHidesAndShowsItsLayerAndTheLockLocksIt) {
  Build({kPaint, kPaint});
  Open();
  Click(0, 0);
  EXPECT_EQ(stack.GetLayer(0)->IsVisible(), 0);
  EXPECT_EQ(stack.GetLayer(1)->IsVisible(), 1);
  auto* eye = dynamic_cast<CImWidget*>(pane->FindRowControl(0, 0)->GetWidget());
  EXPECT_EQ(eye->GetImageIndex(), 1) << "the shut eye";
  EXPECT_EQ(eye->GetUserValue(0), 1) << "a hidden layer's eye stays shown";
  Click(0, 0);
  EXPECT_EQ(stack.GetLayer(0)->IsVisible(), 1);
  EXPECT_EQ(eye->GetImageIndex(), 0);
  Click(1, 3);
  EXPECT_EQ(stack.GetLayer(1)->GetTransparencyLock(), 1);
}

TEST_F(LayerPaneTest, TheOpacityDialFollowsTheStack) {
  Build({kPaint});
  Open();
  CWidget* row = pane->FindRowWidget(0);
  auto* dial = dynamic_cast<CImWidget*>(row->FindChildById(CTN3LayerPane::kDialId));
  ASSERT_NE(dial, nullptr);
  ASSERT_NE(dial->GetImage(), nullptr);
  CImage& image = *dial->GetImage();
  const int w = image.GetWidth();
  EXPECT_EQ(AlphaAt(image, 3 * w / 4, w / 4), 255);
  EXPECT_EQ(AlphaAt(image, w / 4, w / 4), 255) << "full at 1.0";
  CWidget* opacityButton = pane->FindRowControl(0, 2)->GetWidget();
  EXPECT_EQ(opacityButton->GetUserValue(0), 0) << "fades with the hover at 1.0";
  for (float opacity : {0.5f, 0.0f}) {
    SLayerValueArg arg;
    arg.index = 0;
    arg.number = opacity;
    backbone.OnMessage(layer_message::kOpacity, nullptr, PayloadOf(&arg), 1);
    CImage& cut = *dial->GetImage();
    EXPECT_EQ(AlphaAt(cut, 3 * w / 4, w / 4), opacity > 0.0f ? 255 : 0) << opacity;
    EXPECT_EQ(AlphaAt(cut, w / 4, w / 4), 0) << opacity;
    EXPECT_EQ(opacityButton->GetUserValue(0), 1) << "shown below 1.0";
  }
}

TEST_F(LayerPaneTest, TheAddButtonAddsACurrentHighlightedRow) {
  Build({kPaint});
  Open();
  pane->OnMessage(CTN3ControlPane::kMessageControlClicked,
                  pane->FindControl(CTN3LayerPane::kAddButtonId), 0, 1);
  ASSERT_EQ(stack.GetLayerCount(), 2);
  EXPECT_EQ(stack.GetCurrentIndex(), 1);
  EXPECT_EQ(ShownRows(), (std::vector<int>{1, 0}));
  auto* added = dynamic_cast<CCoWidget*>(pane->FindRowWidget(1));
  auto* lower = dynamic_cast<CCoWidget*>(pane->FindRowWidget(0));
  ASSERT_TRUE(added && lower);
  EXPECT_EQ(added->GetColour(), pane->GetRowHighlight());
  EXPECT_EQ(lower->GetColour(), 0xFFFFFFFFu);
}

TEST_F(LayerPaneTest, AGreyOrPaleHighlightShowsTheNeutralRowColour) {
  const struct {
    uint32_t tint;
    uint32_t row;
  } cases[] = {{0xFFD3FF4Cu, 0xFFD3FF4Cu}, {0xFF808080u, 0xFFD0D0D0u}, {0xFFF8FFF0u, 0xFFD0D0D0u}};
  Build({kPaint});
  Open();
  for (const auto& c : cases) {
    uint32_t tint = c.tint;
    manager.OnMessage(CTN3UIManager::kMessageInterfaceTint, nullptr, PayloadOf(&tint), 1);
    EXPECT_EQ(pane->GetRowHighlight(), c.row) << std::hex << c.tint;
  }
}

}  // namespace
