/*
 * Draws a selection's outline over plain paper and checks where its pixels land. The fixture shows
 * a canvas in a 240 by 200 window, a layer's painted disc becomes the selection, and the overlay
 * is drawn twice in four horizontal bands, first with four workers and then with one. The two
 * images must match pixel for pixel, and each drawn pixel is mapped back to canvas cells and
 * measured against the disc's edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "canvas/SelectionViewMapping.h"
#include "framework/base/JobGroup.h"
#include "paint/Layer.h"
#include "tests/canvas/RendererTesting.h"
#include "tests/canvas/SelectionTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// Answers the current tool (none) and keeps nothing, so that bands on
// several threads may ask at once.
class QuietBackbone : public tCCmdTarget {
 public:
  // The earlier target is saved before this one replaces it and is put back on destruction, so
  // scopes of this kind must end in reverse order.
  QuietBackbone() : m_kept(GetBackboneTarget()) { SetBackboneTarget(this); }
  ~QuietBackbone() override { SetBackboneTarget(m_kept); }
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int set) override {
    if (code == CCanvas::kMessageCurrentTool && !set) *PointerOf<CToolBase*>(payload) = nullptr;
    return 0;
  }

 private:
  tCCmdTarget* m_kept;
};

constexpr uint32_t kPaper = 0xFF404040u;
constexpr int kBands = 4;

// The bands share one job through its address. DrawBands keeps it on its stack, so it must wait
// for them before returning.
struct SBandJob {
  CCanvas* canvas;
  CSelectionBackdrop* window;
  const CSelectionTool* paintedTool;
  CImage* image;
};

int DrawBand(intptr_t target, intptr_t band) {
  const auto& job = *reinterpret_cast<const SBandJob*>(target);
  // With 200 rows each band gets 50, and band 3 covers rows 150 to 199. The height has to divide
  // by four, or the last rows would belong to no band.
  const int rows = job.window->GetHeight() / kBands;
  const int top = static_cast<int>(band) * rows;
  return DrawSelectionOverlay(job.canvas, job.window, job.paintedTool,
                              {0, top, job.window->GetWidth(), top + rows}, job.image);
}

// The window image after the bands were drawn, on workers or on this thread.
std::unique_ptr<CImage> DrawBands(CCanvas& canvas, CSelectionBackdrop& window, int workers) {
  auto image = std::make_unique<CImage>(window.GetWidth(), window.GetHeight());
  {
    CImNavT<uint32_t> pixels(image.get());
    for (int y = 0; y < pixels.GetHeight(); ++y)
      for (int x = 0; x < pixels.GetWidth(); ++x) pixels.GetRow(y)[x] = kPaper;
  }
  const ThreadingScope threads(workers, workers > 1 ? 1 : 0);
  SBandJob job{&canvas, &window, PaintedSelectionTool(&canvas), image.get()};
  tCJobGroup group;
  for (int band = 0; band < kBands; ++band)
    EXPECT_EQ(group.Post(DrawBand, reinterpret_cast<intptr_t>(&job), band), 0);
  EXPECT_EQ(group.WaitAll(), 0);
  return image;
}

class SelectionShown : public SelectionFixture {
 protected:
  SelectionShown() : SelectionFixture(64, 48) {}
};

TEST_F(SelectionShown, TheAntsOfALayersDiscLieOnItsBorderInATurnedMirroredView) {
  // A disc of radius 9 about cell (20, 18), off the canvas's middle so
  // that a mirrored outline would miss it.
  ASSERT_EQ(Stack().AddLayer(1, 0, 0, 0, 0), 0);
  auto* layer = dynamic_cast<CLayer*>(Stack().GetCurrentLayer());
  ASSERT_NE(layer, nullptr);
  const float cx = 20.5f, cy = 18.5f, radius = 9.0f;
  CPaintCell paint{};
  paint.colour = 0xFF2060A0u;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius)
        PutCell(*layer->GetPaintCellMap(), x, y, paint);
  Show(240, 200, 2.0f, {0, 0});
  ASSERT_EQ(canvas.SetRotation(0.125f, 0), 0);
  canvas.SetFlips(1, 0);
  canvas.SetViewOrigin(-8, 4, 0);
  // This selection lies clear of the disc, which spans x 11.5 to 29.5, so the undo record can be
  // told from the new selection.
  Select({40, 30, 44, 34});
  const std::vector<uint8_t> before = Highs();

  ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageSelectLayerContents, nullptr, 0, 1), 2);
  EXPECT_EQ(canvas.GetSelectionMode(), 1);
  const std::vector<SStoredRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(RecordedHighs(records[0]), before);
  ASSERT_EQ(window.GetSelectionOutlineValid(), 1);

  const QuietBackbone quiet;
  g_outlineAntsPhase = 300;
  const std::unique_ptr<CImage> parallel = DrawBands(canvas, window, 4);
  const std::unique_ptr<CImage> serial = DrawBands(canvas, window, 1);
  CImNavT<uint32_t> shown(parallel.get());
  CImNavT<uint32_t> alone(serial.get());
  int left = 0, right = 0;
  for (int y = 0; y < window.GetHeight(); ++y) {
    for (int x = 0; x < window.GetWidth(); ++x) {
      ASSERT_EQ(shown.GetRow(y)[x], alone.GetRow(y)[x]) << x << "," << y;
      if (shown.GetRow(y)[x] == kPaper) continue;
      // The cell the view shows at the pixel's middle.
      const tCPointF cell = canvas.WindowToCanvas({x + 0.5f, y + 0.5f});
      // Signed distance from the edge in cells; 1.5 cells are three window pixels at zoom 2. An
      // outline mirrored about the canvas's middle would centre on x 43.5 and fail here.
      const float off = std::hypot(cell.x - cx, cell.y - cy) - radius;
      ASSERT_LT(std::fabs(off), 1.5f) << x << "," << y;
      (cell.x < cx ? left : right) += 1;
    }
  }
  // The loop also passes when nothing was drawn, so both halves of the ring must have pixels.
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
}

}  // namespace
