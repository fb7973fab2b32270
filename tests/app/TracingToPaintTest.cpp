// The tracing picture painted into the current layer where the veil shows
// it, and taken back by one undo.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/tracing/TracingManager.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCreators.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr int kSize = 64;

class TracingToPaintTest : public ::testing::Test {
 protected:
  TracingToPaintTest() {
    auto owned = std::make_unique<CCanvas>(kSize, kSize);
    canvas = owned.get();
    backbone.SetCanvas(std::move(owned));
    CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
    layer->Resize(kSize, kSize);
    canvas->GetLayerManager()->GetLayers().Add(layer);
    canvas->GetLayerManager()->RefreshLayerStates();
    // Paint already there, inside and outside where the picture will lie.
    for (int i = 0; i < 8; ++i) PutCell(Cells(), 3 + 7 * i, 30, {0xFF10C020u, 40, 4, 9});
    EXPECT_EQ(Undo().Reset(kSize, kSize, canvas), kResultSuccess);
  }
  CPaintCellMap& Cells() {
    return *static_cast<CLayer*>(canvas->GetLayerManager()->GetLayer(0))->GetPaintCellMap();
  }
  CDWKUndoManager& Undo() { return backbone.GetUndoManager(); }
  int32_t Modified() {
    int32_t modified = -1;
    backbone.QueryBackbone(CDWKBackbone::kMessageModifiedFlag, nullptr, PayloadOf(&modified));
    return modified;
  }
  int Set(uint32_t code, int64_t payload) { return canvas->OnMessage(code, nullptr, payload, 1); }
  std::vector<PixelARGB> Colours() {
    std::vector<PixelARGB> out;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const CPaintCell* cell = CellAt(Cells(), x, y);
        out.push_back(cell ? cell->colour : 0u);
      }
    return out;
  }
  // Opaque blocks of 4 x 4 picture pixels in six colours.
  static PixelARGB Block(int x, int y) {
    static constexpr PixelARGB kColours[] = {0xFFE02010u, 0xFF2040E0u, 0xFF30A050u,
                                             0xFFF0D030u, 0xFF602080u, 0xFF101010u};
    return kColours[(x / 4 + 2 * (y / 4)) % 6];
  }
  static CImage* Picture(int width, int height) {
    auto* image = new CImage(width, height, 0);
    CImNav nav(image);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = Block(x, y);
    return image;
  }

  CDWKBackbone backbone;
  CCanvas* canvas = nullptr;
};

TEST_F(TracingToPaintTest, ThePictureLandsWhereItIsPlacedAndOneUndoTakesItBack) {
  const std::vector<PixelARGB> before = Colours();
  const struct {
    int32_t mode;
    float scale;
    int32_t offset[2];
    int width, height;
    // Cell (x, y) over picture pixel ((x - left) / per, (y - top) / per).
    int left, top, per;
  } cases[] = {
      // At scale 1 the centre lies ten cells right of the canvas centre.
      {kTraceNoScale, 1.0f, {10, 0}, 20, 20, 32, 22, 1},
      // Fitted inside, a 32 x 16 picture covers 64 x 32 cells in the middle.
      {kTraceInsideFit, 1.0f, {0, 0}, 32, 16, 0, 16, 2},
  };
  for (const auto& c : cases) {
    Set(CTracingManager::kMessageSetImage, PayloadOf(Picture(c.width, c.height)));
    int32_t mode = c.mode;
    float scale = c.scale;
    int32_t offset[2] = {c.offset[0], c.offset[1]};
    Set(CCanvasTracing::kMessageScaleMode, PayloadOf(&mode));
    Set(CTracingManager::kMessageScale, PayloadOf(&scale));
    Set(CTracingManager::kMessageOffset, PayloadOf(offset));
    ASSERT_EQ(Set(CTracingManager::kMessageToPaint, 0), 0) << c.mode;
    EXPECT_EQ(Modified(), 1) << c.mode;
    const std::vector<PixelARGB> after = Colours();
    int wrong = 0;
    int checked = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int px = (x - c.left) / c.per;
        const int py = (y - c.top) / c.per;
        const bool inside = x >= c.left && y >= c.top && px < c.width && py < c.height;
        // Away from block edges the resampled picture is the block's colour.
        const int bx = (x - c.left) % (4 * c.per);
        const int by = (y - c.top) % (4 * c.per);
        const bool clear = bx > c.per && bx < 3 * c.per && by > c.per && by < 3 * c.per;
        if (inside && clear) {
          ++checked;
          wrong += after[static_cast<size_t>(y * kSize + x)] != Block(px, py);
        }
        // Beyond the fringe of one picture pixel the paint is untouched.
        const bool far =
            x < c.left - c.per || y < c.top - c.per || px > c.width || py > c.height;
        if (far) wrong += after[static_cast<size_t>(y * kSize + x)] != before[static_cast<size_t>(y * kSize + x)];
      }
    EXPECT_GT(checked, 20) << c.mode;
    EXPECT_EQ(wrong, 0) << c.mode;
    EXPECT_EQ(backbone.QueryBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
    EXPECT_EQ(Colours(), before) << c.mode;
  }
}

// Refused with no picture, and with a picture over a layer that takes no
// paint: no paint, no undo step, the painting not modified.
TEST_F(TracingToPaintTest, WithoutAPictureOrAPaintLayerNothingChanges) {
  const std::vector<PixelARGB> before = Colours();
  const auto expectRefused = [&](const char* what) {
    EXPECT_EQ(Set(CTracingManager::kMessageToPaint, 0), kResultBadParameter) << what;
    EXPECT_EQ(Colours(), before) << what;
    EXPECT_EQ(Undo().CanUndo(), 0) << what;
    EXPECT_EQ(Modified(), 0) << what;
  };
  expectRefused("no picture");
  Set(CTracingManager::kMessageSetImage, PayloadOf(Picture(8, 8)));
  canvas->GetLayerManager()->GetLayers().Add(CreateLayerObject(CLayerBase::kKindText));
  canvas->GetLayerManager()->GetLayer(1)->Resize(kSize, kSize);
  canvas->GetLayerManager()->SetCurrentLayer(1);
  expectRefused("a text layer");
}

// With no painting at all there is nothing to paint into: the backbone
// without a canvas, and a tracing manager with a picture but no canvas,
// refuse as without a picture.
TEST(TracingToPaintWithoutACanvas, IsRefused) {
  CDWKBackbone backbone;
  ASSERT_EQ(backbone.GetCanvas(), nullptr);
  EXPECT_EQ(backbone.SendToBackbone(CTracingManager::kMessageToPaint, nullptr, 0),
            kResultBadParameter);
  CTracingManager tracing;
  auto* picture = new CImage(8, 8, 0);
  CImNav(picture).Fill(0xFFE02010u);
  ASSERT_EQ(tracing.SetImage(picture), 0);
  EXPECT_EQ(tracing.OnMessage(CTracingManager::kMessageToPaint, nullptr, 0, 1),
            kResultBadParameter);
}

}  // namespace
