#include <gtest/gtest.h>

#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "paint/Layer.h"
#include "paint/LayerPreviewRequest.h"
#include "paint/layers/LayerPreviewWidget.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// An image widget that remembers where it was told its image changed.
class WatchedImWidget : public CImWidget {
 public:
  explicit WatchedImWidget(int size) { SetImage(new CImage(size, size), 0, 0); }
  void InvalidateRect(const tCRect& rect, int present) override {
    changed.push_back(rect);
    CImWidget::InvalidateRect(rect, present);
  }
  PixelARGB At(int x, int y) { return CImNav(GetImage()).GetRow(y)[x]; }
  std::vector<tCRect> changed;
};

struct PreviewWidgetFixture : ::testing::Test {
  PreviewWidgetFixture() {
    layer.Resize(64, 64);
    layer.ResizePreview(16, 16);
  }
  int Update(WatchedImWidget* widget, int render, int force = 0) {
    SLayerPreviewRequest request;
    request.widget = widget;
    request.render = render;
    request.force = force;
    return UpdateLayerPreviewWidget(layer, request, 64.0f, 64.0f);
  }
  void PaintRed(const tCRect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        PutCell(*layer.GetPaintCellMap(), x, y, CPaintCell{0xFFFF0000u, 0, 0, 0});
      }
    }
  }
  CLayer layer;
};

TEST_F(PreviewWidgetFixture, WithNothingDirtyAndNoRenderingTheExistingPreviewIsCopied) {
  WatchedImWidget widget(16);
  ASSERT_EQ(Update(&widget, 1), 0);
  EXPECT_TRUE(layer.GetDirtyRect().right <= layer.GetDirtyRect().left);
  // Paint the cells behind the preview's back: the copy shows the preview
  // as it stands, not the cells.
  CImNav(layer.GetPreviewImage()).Fill(0xFF123456u);
  PaintRed({0, 0, 64, 64});
  layer.SetFresh(1);
  widget.changed.clear();
  ASSERT_EQ(Update(&widget, 0), 0);
  EXPECT_EQ(widget.At(0, 0), 0xFF123456u);
  EXPECT_EQ(widget.At(15, 15), 0xFF123456u);
  EXPECT_EQ(layer.IsFresh(), 1);
  EXPECT_EQ(widget.changed, std::vector<tCRect>{tCRect(0, 0, 16, 16)});
  EXPECT_EQ(layer.GetDirtyRect(), tCRect());
}

TEST_F(PreviewWidgetFixture, ADirtyRectangleIsRenderedAndCopiedScaledWithAMargin) {
  WatchedImWidget widget(32);
  ASSERT_EQ(Update(&widget, 1), 0);
  PaintRed({32, 32, 48, 48});
  layer.AddDirtyRect({32, 32, 48, 48});
  widget.changed.clear();
  // A dirty rectangle is rendered whatever the render flag says.
  ASSERT_EQ(Update(&widget, 0), 0);
  EXPECT_EQ(widget.At(20, 20), 0xFFFF0000u);
  EXPECT_NE(widget.At(4, 4), 0xFFFF0000u);
  // Cells 32..48 of 64 are widget pixels 16..24, widened by one.
  EXPECT_EQ(widget.changed, std::vector<tCRect>{tCRect(15, 15, 25, 25)});
  EXPECT_EQ(layer.GetDirtyRect(), tCRect());
}

TEST_F(PreviewWidgetFixture, WithoutAWidgetImageNothingHappens) {
  WatchedImWidget widget(16);
  ASSERT_EQ(Update(&widget, 1), 0);
  layer.AddDirtyRect({0, 0, 8, 8});
  EXPECT_EQ(Update(nullptr, 1), 0);
  CImWidget bare;
  SLayerPreviewRequest request;
  request.widget = &bare;
  EXPECT_EQ(UpdateLayerPreviewWidget(layer, request, 64.0f, 64.0f), 0);
  // The dirty rectangle waits for a widget that can show it.
  EXPECT_EQ(layer.GetDirtyRect(), tCRect(0, 0, 8, 8));
}

}  // namespace
